/*
 * Keeps a list body's one shown state view in a stacked layout, swapping in a fresh loading,
 * error, empty or data view and deleting the one it replaces. It also supplies the projects
 * helpers for centred text, avatar letters and pixel-snapped rectangles. Each show call ends in
 * put, which records the state and its text. pull reads back the data view only while the data
 * state holds a pull to refresh.
 */
#include "screens/projects/recordviews.h"

#include "core/theme/appcolors.h"
#include "widgets/liststateviews.h"
#include "widgets/pulltorefresh.h"

#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

RecordListBody::RecordListBody(QWidget *parent) : QWidget(parent), m_stack(new QStackedLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
}

void RecordListBody::put(QWidget *view, State state, const QString &text)
{
    // The former view leaves the stack and is hidden at once, but its deletion waits for the event
    // loop, so code still running from that view's own signals is not left on a freed object.
    if (m_view) {
        m_stack->removeWidget(m_view);
        m_view->hide();
        m_view->deleteLater();
    }
    m_view = view;
    m_state = state;
    m_text = text;
    m_stack->addWidget(view);
    m_stack->setCurrentWidget(view);
}

void RecordListBody::showLoading()
{
    // A repeated loading call keeps the current loading view instead of rebuilding it; the error
    // and empty states have no such check and are rebuilt on every call.
    if (m_state == State::Loading)
        return;
    auto *v = new ListLoadingView;
    v->setObjectName(u"loadingView"_s);
    put(v, State::Loading, QString());
}

void RecordListBody::showError(const std::exception_ptr &error)
{
    auto *v = new ListErrorView(error);
    v->setObjectName(u"errorView"_s);
    put(v, State::Error, v->text());
}

void RecordListBody::showEmpty(const QString &text) { put(projects::centredText(text, u"emptyView"_s), State::Empty, text); }

void RecordListBody::showData(QWidget *view) { put(view, State::Data, QString()); }

void RecordListBody::showPulled(QAbstractScrollArea *view, const QString &pullName, QObject *owner,
                                std::function<void()> onRefresh)
{
    auto *pull = new PullToRefresh(view);
    pull->setObjectName(pullName);
    pull->setColor(AppColors::primary);
    pull->setBackgroundColor(AppColors::surface);
    // The guard makes a pull that completes after `owner` is destroyed do nothing.
    QPointer<QObject> guard(owner);
    pull->setOnRefresh([guard, onRefresh = std::move(onRefresh)]() -> QCoro::Task<> {
        if (guard)
            onRefresh();
        co_return;
    });
    showData(pull);
}

PullToRefresh *RecordListBody::pull() const
{
    return m_state == State::Data ? qobject_cast<PullToRefresh *>(m_view) : nullptr;
}

namespace projects {

QWidget *centredText(const QString &text, const QString &objectName)
{
    auto *w = new QWidget;
    w->setObjectName(objectName);
    auto *col = new QVBoxLayout(w);
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(u"color: %1; background: transparent;"_s.arg(AppColors::css(AppColors::white(0.54))));
    col->addStretch(1);
    col->addWidget(l);
    col->addStretch(1);
    return w;
}

QString avatarLetter(const QString &name)
{
    if (name.isEmpty())
        return u"?"_s;
    // A character outside the basic plane, such as many emoji, takes two UTF-16 units, and both
    // are kept; "anna" gives "A".
    const qsizetype n = name.size() > 1 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate() ? 2 : 1;
    return name.left(n).toUpper();
}

QRectF snapped(const QRectF &r, qreal dpr)
{
    // Each edge is rounded on its own and the size is taken from the rounded edges. Example: at
    // dpr 2 a left edge of 10.3 becomes 10.5, since 20.6 rounds to 21 and 21 / 2 is 10.5.
    const auto s = [dpr](qreal v) { return std::round(v * dpr) / dpr; };
    const qreal l = s(r.left()), t = s(r.top()), rr = s(r.right()), b = s(r.bottom());
    return QRectF(l, t, rr - l, b - t);
}

} // namespace projects
