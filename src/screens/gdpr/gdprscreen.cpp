#include "screens/gdpr/gdprscreen.h"

#include "core/controls/focusring.h"
#include "core/apiclient.h"
#include "core/controls/iconview.h"
#include "core/controls/inputdecoration.h"
#include "core/controls/messagebar.h"
#include "core/controls/pageheader.h"
#include "core/controls/progressring.h"
#include "core/providers/user_providers.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "widgets/confirmdialog.h"
#include "widgets/styledlabel.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const state::Provider<std::shared_ptr<GdprRepository>> gdprRepositoryProvider{
    u"gdprRepositoryProvider"_s,
    [](state::Container &) { return std::make_shared<GdprRepository>(ApiClient::instance()); },
};

namespace gdpr {

QString countText(qsizetype count)
{
    return QString::number(count) + (count == 1 ? u" result"_s : u" results"_s);
}

QString exportedAtText(const Json &exportData)
{
    if (!exportData.is_object())
        return u"—"_s;
    const auto it = exportData.find("exportedAt");
    if (it == exportData.end() || it->is_null())
        return u"—"_s;
    return json::textForm(*it);
}

} // namespace gdpr

namespace {

// A result tile: a press anywhere but on its buttons exports.
class GdprTile : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> onPress;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onPress)
            onPress();
    }
};

QToolButton *gdprIconButton(const QString &icon, const QColor &color, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIcon(Icons::icon(icon, color, 18));
    b->setIconSize(QSize(18, 18));
    b->setToolTip(tip.toHtmlEscaped());
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

} // namespace

GdprScreen::GdprScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"gdprScreen"_s);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new PageHeader(u"GDPR Tools"_s, {}, this));

    auto *split = new QHBoxLayout();
    split->setSpacing(0);
    page->addLayout(split, 1);

    auto *panel = new QWidget(this);
    panel->setObjectName(u"searchPanel"_s);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(u"#searchPanel { background-color: %1; }"_s.arg(AppColors::css(AppColors::surfaceAlt)));
    panel->setFixedWidth(360);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    column->addWidget(styledLabel(u"Search user"_s, AppColors::white(0.62), 13, QFont::DemiBold, panel));
    column->addSpacing(10);

    auto *searchRow = new QHBoxLayout();
    searchRow->setSpacing(8);
    m_search = new QLineEdit();
    m_search->setObjectName(u"gdprSearch"_s);
    QFont f = m_search->font();
    f.setPixelSize(13);
    m_search->setFont(f);
    m_search->setStyleSheet(u"color: #ffffff; background: transparent; border: none;"_s);
    searchRow->addWidget(new InputFrame(m_search, appInputDecoration(u"Email or name…"_s), panel), 1);
    connect(m_search, &QLineEdit::returnPressed, this, &GdprScreen::search);
    m_searchButton = new QPushButton(panel);
    m_searchButton->setObjectName(u"gdprSearchButton"_s);
    m_searchButton->setIcon(Icons::icon(u"search"_s, AppColors::background, 20));
    m_searchButton->setIconSize(QSize(20, 20));
    m_searchButton->setFixedSize(42, 42);
    m_searchButton->setCursor(Qt::PointingHandCursor);
    m_searchButton->setStyleSheet(u"QPushButton { background-color: %1; border: none; }"
                                  u" QPushButton:disabled { background-color: %2; }"_s.arg(
                                      AppColors::css(AppColors::primary),
                                      AppColors::css(AppColors::withOpacity(AppColors::primary, 0.35))));
    connect(m_searchButton, &QPushButton::clicked, this, &GdprScreen::search);
    searchRow->addWidget(m_searchButton);
    column->addLayout(searchRow);
    column->addSpacing(10);

    auto *bar = new QProgressBar(panel);
    bar->setObjectName(u"searchProgress"_s);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    bar->setStyleSheet(u"QProgressBar { border: none; background: %1; } QProgressBar::chunk { background: %2; }"_s.arg(
        AppColors::css(AppColors::withOpacity(AppColors::primary, 0.2)), AppColors::css(AppColors::primary)));
    m_progress = bar;
    column->addWidget(bar);
    m_errorLabel = styledLabel(QString(), AppColors::redAccent(), 12, std::nullopt, panel);
    m_errorLabel->setObjectName(u"searchError"_s);
    m_errorLabel->setWordWrap(true);
    column->addWidget(m_errorLabel);
    m_countLabel = styledLabel(QString(), AppColors::white(0.54), 11, std::nullopt, panel);
    m_countLabel->setObjectName(u"resultCount"_s);
    column->addWidget(m_countLabel);
    column->addSpacing(8);
    m_resultsArea = new QScrollArea(panel);
    m_resultsArea->setObjectName(u"resultsArea"_s);
    m_resultsArea->setWidgetResizable(true);
    m_resultsArea->setFrameShape(QFrame::NoFrame);
    m_resultsArea->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
    column->addWidget(m_resultsArea, 1);
    split->addWidget(panel);

    auto *divider = new QWidget(this);
    divider->setFixedWidth(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(u"background-color: %1;"_s.arg(AppColors::css(AppColors::border)));
    split->addWidget(divider);

    auto *paneHolder = new QWidget(this);
    // A narrow window gives the pane what the panel leaves, however little.
    paneHolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    paneHolder->setMinimumWidth(0);
    m_paneLayout = new QVBoxLayout(paneHolder);
    m_paneLayout->setContentsMargins(0, 0, 0, 0);
    split->addWidget(paneHolder, 1);

    renderPanel();
    renderPane();
}

void GdprScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
}

QString GdprScreen::exportText() const { return m_exportData ? m_exportText : QString(); }

QWidget *GdprScreen::resultTile(qint64 userId) const
{
    if (!m_resultsArea->widget())
        return nullptr;
    for (QWidget *w : m_resultsArea->widget()->findChildren<QWidget *>(u"resultTile"_s))
        if (w->property("userId").toLongLong() == userId)
            return w;
    return nullptr;
}

void GdprScreen::snack(const QString &text, bool isError, int ms)
{
    MessageBar::show(this, text, ms, isError ? MessageBar::errorColor() : MessageBar::successColor());
}

void GdprScreen::search()
{
    const QString text = m_search->text().trimmed();
    if (text.isEmpty())
        return;
    m_searching = true;
    m_searchError.reset();
    m_results.clear();
    m_exportData.reset();
    m_exportText.clear();
    m_selectedUser.reset();
    // A pending export belongs to the cleared selection.
    m_exporting = false;
    ++m_exportTicket;
    const quint64 ticket = ++m_searchTicket;
    renderPanel();
    renderPane();
    QPointer<GdprScreen> self(this);
    async::spawn([self, text, ticket]() -> QCoro::Task<> { co_await runSearch(self, text, ticket); });
}

QCoro::Task<> GdprScreen::runSearch(QPointer<GdprScreen> self, QString text, quint64 ticket)
{
    std::optional<UserList> users;
    std::optional<QString> failure;
    try {
        auto repo = Services::instance().container().read(userRepositoryProvider);
        const std::optional<QString> query = text;
        UserList found = co_await repo->getUsers(query);
        users = std::move(found);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || self->m_searchTicket != ticket)
        co_return;
    self->m_searching = false;
    if (users)
        self->m_results = *users;
    else
        self->m_searchError = failure;
    self->renderPanel();
}

void GdprScreen::exportUser(const User &user)
{
    m_exporting = true;
    m_exportData.reset();
    m_exportText.clear();
    m_selectedUser = user;
    const quint64 ticket = ++m_exportTicket;
    renderPanel();
    renderPane();
    QPointer<GdprScreen> self(this);
    async::spawn([self, user, ticket]() -> QCoro::Task<> { co_await runExport(self, user, ticket); });
}

QCoro::Task<> GdprScreen::runExport(QPointer<GdprScreen> self, User user, quint64 ticket)
{
    std::optional<Json> data;
    QString failure;
    try {
        auto repo = Services::instance().container().read(gdprRepositoryProvider);
        Json reply = co_await repo->exportUserData(user.id);
        data = std::move(reply);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || self->m_exportTicket != ticket)
        co_return;
    self->m_exporting = false;
    if (data) {
        self->m_exportText = json::pretty(*data);
        self->m_exportData = std::move(data);
        self->renderPane();
    } else {
        self->renderPane();
        self->snack(u"Export failed: "_s + failure, true);
    }
}

void GdprScreen::erase(const User &user)
{
    QPointer<GdprScreen> self(this);
    async::spawn([self, user]() -> QCoro::Task<> { co_await runErase(self, user); });
}

QCoro::Task<> GdprScreen::runErase(QPointer<GdprScreen> self, User user)
{
    ConfirmDialog::Options options;
    options.title = u"Erase user data"_s;
    options.text = u"You are about to permanently erase:"_s;
    options.emphasis = user.email;
    options.warning = u"This action is irreversible. The account will be anonymised and all comments deleted."_s;
    options.cancelLabel = u"Cancel"_s;
    options.cancelColor = AppColors::white(0.54);
    options.confirmLabel = u"Erase permanently"_s;
    options.destructive = true;
    options.confirmColor = AppColors::redAccent();
    options.boxColor = AppColors::inputFill;
    const std::optional<bool> answer = co_await ConfirmDialog::ask(self, options);
    if (!self || answer != true)
        co_return;
    QString failure;
    bool ok = false;
    try {
        auto repo = Services::instance().container().read(gdprRepositoryProvider);
        co_await repo->eraseUser(user.id);
        ok = true;
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (!ok) {
        self->snack(u"Erase failed: "_s + failure, true);
        co_return;
    }
    self->snack(u"User data erased successfully"_s, false);
    self->m_results.clear();
    self->m_exportData.reset();
    self->m_exportText.clear();
    self->m_selectedUser.reset();
    self->m_exporting = false;
    ++self->m_exportTicket;
    self->m_search->clear();
    self->renderPanel();
    self->renderPane();
}

void GdprScreen::copyExport()
{
    if (!m_exportData)
        return;
    QApplication::clipboard()->setText(m_exportText);
    snack(u"Copied to clipboard"_s, false);
}

void GdprScreen::renderPanel()
{
    focuskeep::setEnabled(m_searchButton, !m_searching);
    m_progress->setVisible(m_searching);
    m_errorLabel->setText(m_searchError.value_or(QString()));
    m_errorLabel->setVisible(m_searchError.has_value());
    m_countLabel->setText(gdpr::countText(m_results.size()));
    m_countLabel->setVisible(!m_results.isEmpty());

    auto *content = new QWidget();
    content->setObjectName(u"resultsContent"_s);
    content->setStyleSheet(u"#resultsContent { background: transparent; }"_s);
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(6);
    for (const User &user : std::as_const(m_results))
        list->addWidget(buildTile(user, content));
    list->addStretch(1);
    // The old tiles may be the ones whose press started this: they go once the event is over.
    if (QWidget *old = m_resultsArea->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_resultsArea->setWidget(content);
    m_resultsArea->setVisible(!m_results.isEmpty());
}

QWidget *GdprScreen::buildTile(const User &user, QWidget *parent)
{
    auto *tile = new GdprTile(parent);
    tile->setObjectName(u"resultTile"_s);
    tile->setProperty("userId", user.id);
    const bool selected = m_selectedUser && m_selectedUser->id == user.id;
    tile->setProperty("selected", selected);
    tile->setAttribute(Qt::WA_StyledBackground);
    tile->setCursor(Qt::PointingHandCursor);
    const QColor fill = selected ? AppColors::withOpacity(AppColors::primary, 0.08) : AppColors::surface;
    const QColor border = selected ? AppColors::withOpacity(AppColors::primary, 0.3) : AppColors::borderSubtle;
    tile->setStyleSheet(u"#resultTile { background-color: %1; border: 1px solid %2; }"_s.arg(AppColors::css(fill),
                                                                                             AppColors::css(border)));
    auto *line = new QHBoxLayout(tile);
    line->setContentsMargins(12, 12, 8, 12);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(styledLabel(user.displayName(), Qt::white, 13, QFont::DemiBold, tile));
    texts->addWidget(styledLabel(user.email, AppColors::white(0.54), 11, std::nullopt, tile));
    line->addLayout(texts, 1);
    QPointer<GdprScreen> self(this);
    tile->onPress = [self, user] {
        if (self)
            self->exportUser(user);
    };
    auto *exportButton = gdprIconButton(u"download"_s, AppColors::white(0.54), u"Export (Art. 15)"_s, tile);
    exportButton->setObjectName(u"exportButton"_s);
    connect(exportButton, &QToolButton::clicked, this, [this, user] { exportUser(user); });
    line->addWidget(exportButton);
    auto *eraseButton = gdprIconButton(u"delete_forever"_s, AppColors::redAccent(), u"Erase (Art. 17)"_s, tile);
    eraseButton->setObjectName(u"eraseButton"_s);
    connect(eraseButton, &QToolButton::clicked, this, [this, user] { erase(user); });
    line->addWidget(eraseButton);
    return tile;
}

void GdprScreen::renderPane()
{
    QWidget *view = new QWidget();
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_exporting) {
        m_paneName = u"exporting"_s;
        column->addWidget(new ProgressRing(36, 4.0, AppColors::primary, view), 0, Qt::AlignCenter);
    } else if (!m_exportData) {
        m_paneName = u"placeholder"_s;
        column->addStretch(1);
        column->addWidget(new IconView(u"privacy_tip"_s, AppColors::borderSubtle, 48, view), 0, Qt::AlignHCenter);
        column->addSpacing(12);
        QLabel *hint = styledLabel(u"Select a user and click export to preview their data"_s, AppColors::white(0.32), 13,
                                   std::nullopt, view);
        hint->setObjectName(u"exportPlaceholder"_s);
        column->addWidget(hint, 0, Qt::AlignHCenter);
        column->addStretch(1);
    } else {
        m_paneName = u"export"_s;
        auto *bar = new QWidget(view);
        bar->setObjectName(u"exportBar"_s);
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setStyleSheet(u"#exportBar { background-color: %1; }"_s.arg(AppColors::css(AppColors::surface)));
        auto *barRow = new QHBoxLayout(bar);
        barRow->setContentsMargins(20, 14, 20, 14);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(2);
        const QString name = m_selectedUser ? m_selectedUser->displayName() : QString();
        QLabel *title = styledLabel(u"Export — "_s + name, Qt::white, 14, QFont::Bold, bar);
        title->setObjectName(u"exportTitle"_s);
        texts->addWidget(title);
        QLabel *at = styledLabel(u"Exported at: "_s + gdpr::exportedAtText(*m_exportData), AppColors::white(0.54), 11,
                                 std::nullopt, bar);
        at->setObjectName(u"exportedAt"_s);
        texts->addWidget(at);
        barRow->addLayout(texts, 1);
        auto *copy = new QPushButton(u"Copy JSON"_s, bar);
        copy->setObjectName(u"copyJson"_s);
        copy->setIcon(Icons::icon(u"content_copy"_s, AppColors::primary, 16));
        copy->setCursor(Qt::PointingHandCursor);
        copy->setStyleSheet(u"QPushButton { color: %1; background: transparent; border: 1px solid %1; border-radius: 0px;"
                            u" padding: 7px 14px; }"_s.arg(AppColors::css(AppColors::primary)));
        connect(copy, &QPushButton::clicked, this, &GdprScreen::copyExport);
        barRow->addWidget(copy, 0, Qt::AlignVCenter);
        column->addWidget(bar);

        // A rich-text view only for its line height (1.6 of the font); the text goes in as plain text.
        auto *text = new QTextEdit(view);
        text->setObjectName(u"exportText"_s);
        text->setReadOnly(true);
        text->setAcceptRichText(false);
        text->setLineWrapMode(QTextEdit::NoWrap);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        text->setFrameShape(QFrame::NoFrame);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(12);
        text->setFont(mono);
        text->setStyleSheet(u"QTextEdit { color: %1; background: transparent; padding: 20px; }"_s.arg(
            AppColors::css(AppColors::white(0.62))));
        text->setPlainText(m_exportText);
        QTextCursor all(text->document());
        all.select(QTextCursor::Document);
        QTextBlockFormat spaced;
        spaced.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
        all.mergeBlockFormat(spaced);
        text->document()->setModified(false);
        column->addWidget(text, 1);
    }
    if (m_pane) {
        m_paneLayout->removeWidget(m_pane);
        m_pane->hide();
        m_pane->deleteLater();
    }
    m_pane = view;
    m_paneLayout->addWidget(view);
    view->show();
}
