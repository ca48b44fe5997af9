/*
 * Shows one security audit under a top bar holding a back button, the uncut-on-demand title and a
 * copy button that stays hidden until data arrives. Below the bar a stacked layout switches
 * between a loading view, an error view made fresh for each error, and a JSON tree page. The
 * constructor watches the detail provider for the audit id and sends each value it delivers to
 * render, which picks the page and, when there is data, calls build to refill the tree and keep
 * the audit's JSON. copyAuditData reads that kept JSON, so it only works while the screen is
 * Loaded.
 */
#include "screens/securityaudits/securityauditdetail.h"

#include "core/controls/messagebar.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "screens/securityaudits/securityauditsdata.h"
#include "screens/securityaudits/securityauditsscreen.h"
#include "widgets/jsontreeview.h"
#include "widgets/liststateviews.h"
#include "widgets/rowlayout.h"
#include "widgets/pageback.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The title of the top bar, cut with an ellipsis when it does not fit.
class AuditDetailTitle : public QLabel {
public:
    // Keeps the whole title in m_full, because the label's own text is replaced with a cut copy on
    // every resize.
    explicit AuditDetailTitle(const QString &text, QWidget *parent) : QLabel(parent), m_full(text)
    {
        setTextFormat(Qt::PlainText);
        QFont f = font();
        f.setPixelSize(15);
        f.setWeight(QFont::DemiBold);
        setFont(f);
        setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
        setMinimumWidth(0);
        // Ignored horizontally lets the bar shrink the label below its text's width instead of the
        // label pushing the copy button out.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(text);
    }
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Cuts from m_full rather than from text(), so widening the bar brings back characters
        // that an earlier, narrower width cut off.
        setText(rowlayout::elideLine(m_full, font(), width()));
    }

private:
    QString m_full;
};

// Builds a flat icon button for the bar: the icon tinted in the given colour at `size` pixels, 8
// pixels of padding, and the hover colour as its only background.
QToolButton *auditDetailToolButton(const QString &icon, int size, const QColor &color, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIcon(Icons::icon(icon, color, size));
    b->setIconSize(QSize(size, size));
    b->setToolTip(tip);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; padding: 8px; }"
                                    "QToolButton:hover { background-color: %1; }")
                         .arg(AppColors::css(AppColors::surfaceHover)));
    return b;
}

} // namespace

SecurityAuditDetailScreen::SecurityAuditDetailScreen(qint64 auditId, const QString &title, QWidget *parent)
    : QWidget(parent), m_auditId(auditId)
{
    setObjectName(QStringLiteral("securityAuditDetail"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#securityAuditDetail { background-color: %1; }").arg(AppColors::css(AppColors::background)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("auditDetailBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#auditDetailBar { background-color: %1; }").arg(AppColors::css(AppColors::surfaceAlt)));
    bar->setFixedHeight(56);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(8);
    m_back = auditDetailToolButton(QStringLiteral("arrow_back"), 22, AppColors::white(), QStringLiteral("Back"), bar);
    m_back->setObjectName(QStringLiteral("auditBack"));
    row->addWidget(m_back);
    pageback::install(this, m_back);
    m_title = new AuditDetailTitle(title, bar);
    m_title->setObjectName(QStringLiteral("auditDetailTitle"));
    row->addWidget(m_title, 1);
    m_copy = auditDetailToolButton(QStringLiteral("content_copy"), 18, AppColors::white(0.54),
                                   QStringLiteral("Copy audit data (JSON)"), bar);
    m_copy->setObjectName(QStringLiteral("auditCopy"));
    // Shown by render only once data arrives, and hidden again when the value turns to an error or
    // loading.
    m_copy->hide();
    row->addWidget(m_copy);
    column->addWidget(bar);

    auto *body = new QWidget(this);
    m_stack = new QStackedLayout(body);
    m_loading = new ListLoadingView(body);
    m_stack->addWidget(m_loading);
    m_page = new JsonTreeView(body);
    m_page->treeModel()->setPagePadding(16, 16, 16, 60);
    m_stack->addWidget(m_page);
    // The loading view is shown until the first value reaches render.
    m_stack->setCurrentWidget(m_loading);
    column->addWidget(body, 1);

    connect(m_back, &QToolButton::clicked, this, [] { router::appRouter().pop(); });
    connect(m_copy, &QToolButton::clicked, this, &SecurityAuditDetailScreen::copyAuditData);
    // The subscription lives in m_sub, so values stop reaching render once this screen is
    // destroyed.
    m_sub = Services::instance().container().watch(securityAuditDetailProvider(auditId), this,
                                                   [this](const state::AsyncValue<SecurityAudit> &v) { render(v); });
}

// m_title is only ever created as an AuditDetailTitle, so the cast holds; this returns the uncut
// title, not the label's cut text.
QString SecurityAuditDetailScreen::titleText() const { return static_cast<AuditDetailTitle *>(m_title)->fullText(); }

QString SecurityAuditDetailScreen::errorText() const { return m_error ? m_error->text() : QString(); }

// Data is checked first, then error; anything else counts as loading.
void SecurityAuditDetailScreen::render(const state::AsyncValue<SecurityAudit> &value)
{
    if (value.hasData()) {
        m_state = State::Loaded;
        build(value.value());
        m_copy->show();
        m_stack->setCurrentWidget(m_page);
        return;
    }
    m_copy->hide();
    // Dropping the kept JSON makes copyAuditData do nothing until new data arrives.
    m_auditData.reset();
    if (value.hasError()) {
        m_state = State::Error;
        // The previous error view is taken out of the stack and deleted later, so the stack holds
        // one error view at a time, built from the latest error.
        if (m_error) {
            m_stack->removeWidget(m_error);
            m_error->deleteLater();
        }
        m_error = new ListErrorView(value.error(), m_stack->parentWidget());
        m_stack->addWidget(m_error);
        m_stack->setCurrentWidget(m_error);
        return;
    }
    m_state = State::Loading;
    m_stack->setCurrentWidget(m_loading);
}

// Rebuilds m_details from scratch; the title row is always added, optional texts only when present
// and non-empty, dates only when set. An audit with an empty client name and no audit date gets
// neither of those rows.
void SecurityAuditDetailScreen::build(const SecurityAudit &audit)
{
    m_auditData = audit.auditData;
    m_details.clear();
    auto add = [this](const QString &label, const QString &value) { m_details.append({label, value}); };
    auto addText = [&add](const QString &label, const std::optional<QString> &value) {
        if (value && !value->isEmpty())
            add(label, *value);
    };
    add(QStringLiteral("Title"), audit.title);
    addText(QStringLiteral("Client"), audit.clientName);
    addText(QStringLiteral("Client Email"), audit.clientEmail);
    if (audit.auditDate)
        add(QStringLiteral("Audit Date"), securityaudits::fmtDate(audit.auditDate));
    addText(QStringLiteral("Tenant"), audit.tenantName);
    addText(QStringLiteral("Created By"), audit.createdByName);
    if (audit.createdAt)
        add(QStringLiteral("Created"), securityaudits::fmtDate(audit.createdAt));
    addText(QStringLiteral("Signature"), audit.signatureName);
    addText(QStringLiteral("Signature Role"), audit.signatureRole);

    JsonTreeModel *model = m_page->treeModel();
    // The model is cleared and both sections refilled before publish, so nothing from an earlier
    // value stays on the page.
    model->clear();
    model->beginSection(QStringLiteral("Details"), 16);
    for (const auto &[label, value] : std::as_const(m_details))
        model->addField(label, value);
    model->endSection();
    model->beginSection(QStringLiteral("Audit Data").toUpper(), 0);
    // A null JSON value shows the line "No data" instead of an empty tree.
    if (audit.auditData->is_null())
        model->addText(QStringLiteral("No data"), true);
    else
        model->addJson(audit.auditData, m_page->badgeFont());
    model->endSection();
    model->publish();
}

void SecurityAuditDetailScreen::copyAuditData()
{
    // Copies nothing unless loaded with a kept, non-null JSON value, which also covers a click
    // that arrives after render has switched away.
    if (m_state != State::Loaded || !m_auditData || m_auditData->is_null())
        return;
    QGuiApplication::clipboard()->setText(json::pretty(*m_auditData));
    MessageBar::show(this, QStringLiteral("Audit data copied"), 4000);
}
