#include "widgets/jsontreeview.h"

#include "core/theme/appcolors.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextLayout>
#include <QVarLengthArray>
#include <algorithm>
#include <limits>
#include <cmath>

namespace {

constexpr int jsonTreeTextPx = 13;
constexpr int jsonTreeBadgePx = 11;
constexpr int jsonTreeFieldLabelWidth = 110;
constexpr int jsonTreeMemberGap = 10;
constexpr int jsonTreeBadgeGap = 8;

int jsonTreeTopExtra(JsonTreeModel::Frame::Type type)
{
    switch (type) {
    case JsonTreeModel::Frame::Section: return 1 + 14;
    case JsonTreeModel::Frame::Box: return 1 + 8;
    case JsonTreeModel::Frame::Indent: return 0;
    }
    return 0;
}

int jsonTreeBottomExtra(JsonTreeModel::Frame::Type type)
{
    switch (type) {
    case JsonTreeModel::Frame::Section: return 14 + 1;
    case JsonTreeModel::Frame::Box: return 4 + 1;
    case JsonTreeModel::Frame::Indent: return 0;
    }
    return 0;
}

bool jsonTreeIsLowerOrDigit(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); }
bool jsonTreeIsUpper(QChar c) { return c >= u'A' && c <= u'Z'; }

// A text as the rows show it: cut when very long, line breaks as Qt's line separator.
QString jsonTreeShown(QString text)
{
    if (text.size() > JsonTreeModel::maxShownChars) {
        text.truncate(JsonTreeModel::maxShownChars);
        if (text.back().isHighSurrogate())
            text.chop(1);
        text.append(QChar(0x2026));
    }
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

QTextOption jsonTreeWrapOption()
{
    QTextOption o;
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
}

// Lays `text` out in lines of `width`; returns the height used.
qreal jsonTreeLayout(QTextLayout &layout, int width)
{
    layout.setTextOption(jsonTreeWrapOption());
    layout.beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

int jsonTreeTextHeight(const QString &text, const QFont &font, const QFontMetrics &fm, int width)
{
    if (!text.contains(QChar::LineSeparator) && fm.horizontalAdvance(text) <= width)
        return fm.height();
    QTextLayout layout(text, font);
    return std::max(fm.height(), int(std::ceil(jsonTreeLayout(layout, width))));
}

int jsonTreeTextWidth(const QString &text, const QFontMetrics &fm, int width)
{
    if (!text.contains(QChar::LineSeparator)) {
        const int advance = fm.horizontalAdvance(text);
        if (advance <= width)
            return advance;
    }
    return width;
}

void jsonTreeDrawText(QPainter &p, const QString &text, const QFont &font, const QFontMetrics &fm, const QColor &color,
                      int x, int y, int width)
{
    p.setPen(color);
    p.setFont(font);
    if (!text.contains(QChar::LineSeparator) && fm.horizontalAdvance(text) <= width) {
        p.drawText(QPointF(x, y + fm.ascent()), text);
        return;
    }
    QTextLayout layout(text, font);
    jsonTreeLayout(layout, width);
    layout.draw(&p, QPointF(x, y));
}

int jsonTreeBadgeWidth(const QFontMetrics &fm, int n) { return fm.horizontalAdvance(QString::number(n)) + 2 * 6 + 2; }
int jsonTreeBadgeHeight(const QFontMetrics &fm) { return fm.height() + 2 * 1 + 2; }

// A rectangle with its edges on device pixels, at least one device pixel across.
QRectF jsonTreeSnapped(const QRectF &r, qreal dpr)
{
    auto snap = [dpr](qreal v) { return std::round(v * dpr) / dpr; };
    const qreal l = snap(r.left()), t = snap(r.top());
    const qreal w = std::max(snap(r.right()) - l, 1.0 / dpr);
    const qreal h = std::max(snap(r.bottom()) - t, 1.0 / dpr);
    return QRectF(l, t, w, h);
}

} // namespace

// ---- model ----------------------------------------------------------------------------------

JsonTreeModel::JsonTreeModel(QObject *parent) : QAbstractListModel(parent) {}

int JsonTreeModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant JsonTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row &r = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: {
        const QString label = labelOf(r);
        const QString value = valueOf(r);
        return label.isEmpty() ? value : value.isEmpty() ? label : label + QStringLiteral(": ") + value;
    }
    case KindRole: return int(r.kind);
    case DepthRole: return r.depth;
    case LabelRole: return labelOf(r);
    case ValueRole: return valueOf(r);
    case BadgeRole: return r.badge;
    case DimRole: return r.dim;
    default: return {};
    }
}

QString JsonTreeModel::labelOf(const Row &row) const
{
    if (row.texts < 0) {
        row.texts = int(m_texts.size());
        m_texts.emplace_back(row.key ? jsonTreeShown(humanKey(QString::fromStdString(*row.key))) : QString(),
                             row.node ? jsonTreeShown(scalarText(*row.node)) : QString());
    }
    return m_texts[size_t(row.texts)].first;
}

QString JsonTreeModel::valueOf(const Row &row) const
{
    labelOf(row);
    return m_texts[size_t(row.texts)].second;
}

QString JsonTreeModel::humanKey(const QString &key)
{
    if (key.isEmpty())
        return {};
    QString out;
    out.reserve(key.size() + 8);
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key[i];
        if (i > 0 && jsonTreeIsUpper(c) && jsonTreeIsLowerOrDigit(key[i - 1]))
            out.append(u' ');
        out.append(c == u'_' ? QChar(u' ') : c);
    }
    return out.left(1).toUpper() + out.mid(1);
}

QString JsonTreeModel::scalarText(const Json &value)
{
    if (value.is_null())
        return QStringLiteral("\u2014");
    return json::textForm(value);
}

void JsonTreeModel::setPagePadding(int left, int top, int right, int bottom)
{
    m_padLeft = left;
    m_padTop = top;
    m_padRight = right;
    m_padBottom = bottom;
}

void JsonTreeModel::clear()
{
    m_buildRows.clear();
    m_buildFrames.clear();
    m_buildDocs.clear();
    m_buildTexts.clear();
    m_open.clear();
    m_building = true;
    addSpace(m_padTop);
}

void JsonTreeModel::publish()
{
    while (!m_open.empty())
        closeFrame(m_open.back());
    addSpace(m_padBottom);
    beginResetModel();
    m_rows = std::move(m_buildRows);
    m_frames = std::move(m_buildFrames);
    m_docs = std::move(m_buildDocs);
    m_texts = std::move(m_buildTexts);
    m_buildTexts = {};
    m_buildRows = {};
    m_buildFrames = {};
    m_buildDocs = {};
    m_building = false;
    endResetModel();
}

int JsonTreeModel::addRow(Row row, QString label, QString value)
{
    const int index = int(m_buildRows.size());
    row.frame = currentFrame();
    row.depth = row.frame >= 0 ? m_buildFrames[size_t(row.frame)].depth : 0;
    if (!row.key && !row.node) {
        row.texts = int(m_buildTexts.size());
        m_buildTexts.emplace_back(jsonTreeShown(std::move(label)), jsonTreeShown(std::move(value)));
    }
    for (int f = row.frame; f >= 0 && m_buildFrames[size_t(f)].firstRow < 0; f = m_buildFrames[size_t(f)].parent)
        m_buildFrames[size_t(f)].firstRow = index;
    m_buildRows.push_back(std::move(row));
    return index;
}

void JsonTreeModel::addSpace(int height)
{
    Row r;
    r.kind = Kind::Space;
    r.height = height;
    addRow(std::move(r));
}

int JsonTreeModel::openFrame(Frame frame)
{
    frame.parent = currentFrame();
    const Frame *parent = frame.parent >= 0 ? &m_buildFrames[size_t(frame.parent)] : nullptr;
    const int pl = parent ? parent->contentLeft : m_padLeft;
    const int pr = parent ? parent->contentRightInset : m_padRight;
    frame.depth = (parent ? parent->depth : 0) + (frame.type == Frame::Section ? 0 : 1);
    switch (frame.type) {
    case Frame::Section:
        frame.left = pl;
        frame.rightInset = pr;
        frame.contentLeft = pl + 1 + 16;
        frame.contentRightInset = pr + 1 + 16;
        break;
    case Frame::Box:
        frame.left = pl + frame.badgeWidth + jsonTreeBadgeGap;
        frame.rightInset = pr;
        frame.contentLeft = frame.left + 1 + 10;
        frame.contentRightInset = pr + 1 + 10;
        break;
    case Frame::Indent:
        frame.left = pl;
        frame.rightInset = pr;
        frame.contentLeft = pl + 4 + 2 + 10;
        frame.contentRightInset = pr;
        break;
    }
    const int id = int(m_buildFrames.size());
    m_buildFrames.push_back(frame);
    m_open.push_back(id);
    return id;
}

void JsonTreeModel::closeFrame(int frame)
{
    if (m_open.empty() || m_open.back() != frame)
        return;
    Frame &f = m_buildFrames[size_t(frame)];
    if (f.firstRow < 0)
        addSpace(0);
    f.lastRow = int(m_buildRows.size()) - 1;
    m_open.pop_back();
}

void JsonTreeModel::beginSection(const QString &heading, int gapAfter)
{
    Frame f;
    f.type = Frame::Section;
    f.gapAfter = gapAfter;
    openFrame(f);
    Row r;
    r.kind = Kind::Heading;
    r.gapAfter = 10;
    addRow(std::move(r), heading);
}

void JsonTreeModel::endSection()
{
    while (!m_open.empty()) {
        const int f = m_open.back();
        const bool section = m_buildFrames[size_t(f)].type == Frame::Section;
        closeFrame(f);
        if (section)
            break;
    }
}

void JsonTreeModel::addField(const QString &label, const QString &value)
{
    Row r;
    r.kind = Kind::Field;
    r.gapAfter = 8;
    addRow(std::move(r), label, value);
}

void JsonTreeModel::addText(const QString &text, bool dim)
{
    Row r;
    r.kind = Kind::Text;
    r.dim = dim;
    addRow(std::move(r), QString(), text);
}

void JsonTreeModel::addJson(std::shared_ptr<const Json> doc, const QFont &badgeFont)
{
    if (!doc)
        return;
    m_buildDocs.push_back(doc);
    const Json &value = *doc;
    if (!value.is_object() && !value.is_array()) {
        Row r;
        r.kind = Kind::Text;
        r.node = &value;
        addRow(std::move(r));
        return;
    }
    const QFontMetrics bm(badgeFont);
    std::vector<int> badgeWidths;
    auto badgeWidth = [&](int n) {
        if (size_t(n) >= badgeWidths.size())
            badgeWidths.resize(size_t(n) + 1, -1);
        int &w = badgeWidths[size_t(n)];
        if (w < 0)
            w = jsonTreeBadgeWidth(bm, n);
        return w;
    };
    // Walks the value without recursion: one level per open object or array.
    struct Level {
        const Json *node;
        Json::const_iterator it;
        int frame;
        int element;
    };
    std::vector<Level> stack;
    auto enter = [&](const Json &node, int frame) {
        if (node.empty()) {
            if (node.is_array())
                addText(QStringLiteral("(empty)"), true);
            else
                addSpace(0);
            if (frame >= 0)
                closeFrame(frame);
            return;
        }
        stack.push_back(Level{&node, node.cbegin(), frame, 0});
    };
    enter(value, -1);
    while (!stack.empty()) {
        Level &top = stack.back();
        if (top.it == top.node->cend()) {
            const int frame = top.frame;
            stack.pop_back();
            if (frame >= 0)
                closeFrame(frame);
            continue;
        }
        const bool inObject = top.node->is_object();
        const Json &child = *top.it;
        const std::string *key = inObject ? &top.it.key() : nullptr;
        ++top.it;
        const int n = inObject ? 0 : ++top.element;
        const bool nested = child.is_object() || child.is_array();
        if (!nested) {
            Row r;
            r.kind = inObject ? Kind::Member : Kind::Element;
            r.key = key;
            r.node = &child;
            r.badge = n;
            r.gapAfter = 8;
            addRow(std::move(r));
            continue;
        }
        Frame f;
        f.gapAfter = 8;
        if (inObject) {
            Row r;
            r.kind = Kind::NestedLabel;
            r.key = key;
            r.gapAfter = 6;
            addRow(std::move(r));
            f.type = Frame::Indent;
        } else {
            f.type = Frame::Box;
            f.badge = n;
            f.badgeWidth = badgeWidth(n);
        }
        const int id = openFrame(f);
        enter(child, id); // may grow the stack: `top` is not used after this
    }
}

// ---- view -----------------------------------------------------------------------------------

JsonTreeView::JsonTreeView(QWidget *parent) : QAbstractScrollArea(parent), m_model(new JsonTreeModel(this))
{
    setObjectName(QStringLiteral("jsonTreeView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
    setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    makeFonts();
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        relayout();
        verticalScrollBar()->setValue(0);
        viewport()->update();
    });
}

void JsonTreeView::makeFonts()
{
    QFont text = font();
    text.setPixelSize(jsonTreeTextPx);
    text.setWeight(QFont::Normal);
    QFont heading = font();
    heading.setPixelSize(12);
    heading.setWeight(QFont::Bold);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    QFont nested = text;
    nested.setWeight(QFont::DemiBold);
    QFont badge = font();
    badge.setPixelSize(jsonTreeBadgePx);
    badge.setWeight(QFont::Normal);
    m_fonts.emplace(Fonts{text, heading, nested, badge, QFontMetrics(text), QFontMetrics(heading), QFontMetrics(nested),
                          QFontMetrics(badge)});
}

void JsonTreeView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        makeFonts();
        for (const auto &r : m_model->rows())
            r.cachedWidth = -1;
        relayout();
        viewport()->update();
    }
}

QFont JsonTreeView::textFont() const { return fonts().text; }
QFont JsonTreeView::headingFont() const { return fonts().heading; }
QFont JsonTreeView::nestedFont() const { return fonts().nested; }
QFont JsonTreeView::badgeFont() const { return fonts().badge; }

int JsonTreeView::layoutWidth() const { return std::max(1, viewport()->width()); }

int JsonTreeView::estimatedHeight(int rowIndex, int width) const
{
    // One line of text in place of the content; frames and gaps as they are.
    const auto &rows = m_model->rows();
    const auto &frames = m_model->frames();
    const JsonTreeModel::Row &row = rows[size_t(rowIndex)];
    if (row.cachedWidth == width)
        return row.cachedHeight;
    using K = JsonTreeModel::Kind;
    const Fonts &f = fonts();
    int content = 0;
    switch (row.kind) {
    case K::Space: content = row.height; break;
    case K::Heading: content = f.headingMetrics.height(); break;
    case K::NestedLabel: content = f.nestedMetrics.height(); break;
    case K::Element: content = std::max(jsonTreeBadgeHeight(f.badgeMetrics) + 1, f.textMetrics.height()); break;
    default: content = f.textMetrics.height(); break;
    }
    int y = content + row.gapAfter;
    for (int fr = row.frame; fr >= 0 && frames[size_t(fr)].firstRow == rowIndex; fr = frames[size_t(fr)].parent)
        y += jsonTreeTopExtra(frames[size_t(fr)].type);
    for (int fr = row.frame; fr >= 0 && frames[size_t(fr)].lastRow == rowIndex; fr = frames[size_t(fr)].parent)
        y += jsonTreeBottomExtra(frames[size_t(fr)].type) + frames[size_t(fr)].gapAfter;
    return y;
}

qint64 JsonTreeView::prefix(int count) const
{
    qint64 sum = 0;
    for (int i = count; i > 0; i -= i & -i)
        sum += m_tree[size_t(i)];
    return sum;
}

void JsonTreeView::addHeight(int row, int delta)
{
    m_heights[size_t(row)] += delta;
    for (int i = row + 1; i < int(m_tree.size()); i += i & -i)
        m_tree[size_t(i)] += delta;
}

int JsonTreeView::rowAtOffset(qint64 y) const
{
    // The last row whose top is at or above y.
    const int n = int(m_heights.size());
    if (n == 0)
        return -1;
    int pos = 0;
    int step = 1;
    while (step * 2 <= n)
        step *= 2;
    qint64 rest = y;
    for (; step > 0; step /= 2) {
        const int next = pos + step;
        if (next <= n && m_tree[size_t(next)] <= rest) {
            pos = next;
            rest -= m_tree[size_t(next)];
        }
    }
    return std::min(pos, n - 1);
}

void JsonTreeView::relayout()
{
    const int width = layoutWidth();
    m_layoutWidth = width;
    const int n = int(m_model->rows().size());
    m_heights.assign(size_t(n), 0);
    m_measured.assign(size_t(n), 0);
    m_tree.assign(size_t(n) + 1, 0);
    for (int i = 0; i < n; ++i) {
        const int h = estimatedHeight(i, width);
        m_heights[size_t(i)] = h;
        m_tree[size_t(i) + 1] += h;
        const int parent = (i + 1) + ((i + 1) & -(i + 1));
        if (parent <= n)
            m_tree[size_t(parent)] += m_tree[size_t(i) + 1];
    }
    updateScrollRange();
}

void JsonTreeView::measureInView()
{
    if (m_layoutWidth != layoutWidth())
        relayout();
    const int n = int(m_heights.size());
    if (n == 0)
        return;
    const int bottom = viewport()->height();
    qint64 top = verticalScrollBar()->value();
    bool changed = false;

    // Rows that came into view from above, not measured yet: measured first, and the content
    // below them (already measured, as it was on screen) keeps its place, so scrolling up into
    // estimated rows does not make the view jump. At the very top nothing is kept in place.
    int row = rowAtOffset(top);
    qint64 y = prefix(row) - top;
    int shift = 0;
    for (; row < n && !m_measured[size_t(row)] && y < bottom; ++row) {
        const int estimated = m_heights[size_t(row)];
        const int exact = rowHeight(row);
        if (exact != estimated) {
            addHeight(row, exact - estimated);
            shift += exact - estimated;
            changed = true;
        }
        m_measured[size_t(row)] = 1;
        y += estimated;
    }
    if (changed)
        updateScrollRange();
    if (shift && top > 0 && row < n && m_measured[size_t(row)]) {
        top += shift;
        const QSignalBlocker blocker(verticalScrollBar());
        verticalScrollBar()->setValue(int(top));
        top = verticalScrollBar()->value();
    }

    // Then every row in view.
    row = rowAtOffset(top);
    y = prefix(row) - top;
    changed = false;
    for (; row < n && y < bottom; ++row) {
        if (!m_measured[size_t(row)]) {
            const int exact = rowHeight(row);
            if (exact != m_heights[size_t(row)]) {
                addHeight(row, exact - m_heights[size_t(row)]);
                changed = true;
            }
            m_measured[size_t(row)] = 1;
        }
        y += m_heights[size_t(row)];
    }
    if (changed)
        updateScrollRange();
}

void JsonTreeView::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    const qint64 total = totalHeight();
    const int page = viewport()->height();
    bar->setPageStep(page);
    bar->setRange(0, int(std::clamp<qint64>(total - page, 0, std::numeric_limits<int>::max())));
}

int JsonTreeView::rowAt(int y)
{
    measureInView();
    if (m_heights.empty() || y < 0)
        return -1;
    const qint64 at = verticalScrollBar()->value() + y;
    if (at >= totalHeight())
        return -1;
    return rowAtOffset(at);
}

void JsonTreeView::scrollToTop() { verticalScrollBar()->setValue(0); }

void JsonTreeView::scrollToBottom()
{
    // Measure from the end upwards until a screenful is exact, so the last rows sit at the bottom.
    const int n = int(m_heights.size());
    int covered = 0;
    for (int row = n - 1; row >= 0 && covered < viewport()->height(); --row) {
        if (!m_measured[size_t(row)]) {
            addHeight(row, rowHeight(row) - m_heights[size_t(row)]);
            m_measured[size_t(row)] = 1;
        }
        covered += m_heights[size_t(row)];
    }
    updateScrollRange();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void JsonTreeView::paintEvent(QPaintEvent *)
{
    measureInView();
    QPainter p(viewport());
    const int n = int(m_heights.size());
    if (n == 0)
        return;
    const qint64 top = verticalScrollBar()->value();
    int row = rowAtOffset(top);
    qint64 y = prefix(row) - top;
    const int width = layoutWidth();
    const int bottom = viewport()->height();
    for (; row < n && y < bottom; ++row) {
        const int h = m_heights[size_t(row)];
        p.save();
        paintRow(p, QRect(0, int(y), width, h), row);
        p.restore();
        y += h;
    }
}

void JsonTreeView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_layoutWidth != layoutWidth())
        relayout();
    else
        updateScrollRange();
}

void JsonTreeView::scrollContentsBy(int, int) { viewport()->update(); }


int JsonTreeView::contentHeight(const JsonTreeModel::Row &row, int width) const
{
    using K = JsonTreeModel::Kind;
    const Fonts &f = fonts();
    const QString label = m_model->labelOf(row);
    const QString value = m_model->valueOf(row);
    switch (row.kind) {
    case K::Space: return row.height;
    case K::Heading: return jsonTreeTextHeight(label, f.heading, f.headingMetrics, width);
    case K::NestedLabel: return jsonTreeTextHeight(label, f.nested, f.nestedMetrics, width);
    case K::Text: return jsonTreeTextHeight(value, f.text, f.textMetrics, width);
    case K::Field:
        return std::max(jsonTreeTextHeight(label, f.text, f.textMetrics, jsonTreeFieldLabelWidth),
                        jsonTreeTextHeight(value, f.text, f.textMetrics, std::max(1, width - jsonTreeFieldLabelWidth)));
    case K::Member: {
        const int free = std::max(2, width - jsonTreeMemberGap);
        return std::max(jsonTreeTextHeight(label, f.text, f.textMetrics, free * 2 / 5),
                        jsonTreeTextHeight(value, f.text, f.textMetrics, free * 3 / 5));
    }
    case K::Element: {
        const int badge = jsonTreeBadgeWidth(f.badgeMetrics, row.badge);
        return std::max(jsonTreeBadgeHeight(f.badgeMetrics) + 1,
                        jsonTreeTextHeight(value, f.text, f.textMetrics, std::max(1, width - badge - jsonTreeBadgeGap)));
    }
    }
    return 0;
}

JsonTreeView::RowGeometry JsonTreeView::geometryOf(int rowIndex, int width) const
{
    RowGeometry g;
    const auto &rows = m_model->rows();
    const auto &frames = m_model->frames();
    if (rowIndex < 0 || size_t(rowIndex) >= rows.size())
        return g;
    const JsonTreeModel::Row &row = rows[size_t(rowIndex)];
    int y = 0;
    for (int f = row.frame; f >= 0 && frames[size_t(f)].firstRow == rowIndex; f = frames[size_t(f)].parent)
        y += jsonTreeTopExtra(frames[size_t(f)].type);
    g.contentTop = y;
    if (row.frame >= 0) {
        g.contentLeft = frames[size_t(row.frame)].contentLeft;
        g.contentWidth = std::max(1, width - g.contentLeft - frames[size_t(row.frame)].contentRightInset);
    } else {
        g.contentLeft = 0;
        g.contentWidth = width;
    }
    g.contentHeight = contentHeight(row, g.contentWidth);
    y += g.contentHeight + row.gapAfter;
    for (int f = row.frame; f >= 0 && frames[size_t(f)].lastRow == rowIndex; f = frames[size_t(f)].parent)
        y += jsonTreeBottomExtra(frames[size_t(f)].type) + frames[size_t(f)].gapAfter;
    g.height = y;
    return g;
}

int JsonTreeView::rowHeight(int rowIndex) const
{
    const auto &rows = m_model->rows();
    if (rowIndex < 0 || size_t(rowIndex) >= rows.size())
        return 0;
    const JsonTreeModel::Row &row = rows[size_t(rowIndex)];
    const int width = layoutWidth();
    if (row.cachedWidth != width) {
        row.cachedHeight = geometryOf(rowIndex, width).height;
        row.cachedWidth = width;
    }
    return row.cachedHeight;
}

void JsonTreeView::paintRow(QPainter &p, const QRect &rect, int rowIndex) const
{
    const auto &rows = m_model->rows();
    const auto &frames = m_model->frames();
    if (rowIndex < 0 || size_t(rowIndex) >= rows.size())
        return;
    const JsonTreeModel::Row &row = rows[size_t(rowIndex)];
    const int width = rect.width();
    const RowGeometry g = geometryOf(rowIndex, width);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const int x0 = rect.left();
    const int y0 = rect.top();

    // The frames around the row, outermost first, and where each begins and ends in it.
    QVarLengthArray<int, 32> chain;
    for (int f = row.frame; f >= 0; f = frames[size_t(f)].parent)
        chain.append(f);
    std::reverse(chain.begin(), chain.end());
    const qsizetype n = chain.size();
    QVarLengthArray<int, 32> top(n), bottom(n);
    QVarLengthArray<bool, 32> opens(n), closes(n);
    for (qsizetype j = 0; j < n; ++j) {
        const auto &f = frames[size_t(chain[j])];
        opens[j] = f.firstRow == rowIndex;
        closes[j] = f.lastRow == rowIndex;
        top[j] = 0;
        bottom[j] = g.height;
    }
    int y = 0;
    for (qsizetype j = 0; j < n; ++j)
        if (opens[j]) {
            top[j] = y;
            y += jsonTreeTopExtra(frames[size_t(chain[j])].type);
        }
    y = g.contentTop + g.contentHeight + row.gapAfter;
    for (qsizetype j = n - 1; j >= 0; --j)
        if (closes[j]) {
            const auto &f = frames[size_t(chain[j])];
            y += jsonTreeBottomExtra(f.type);
            bottom[j] = y;
            y += f.gapAfter;
        }

    auto fill = [&](qreal x, qreal yy, qreal w, qreal h, const QColor &c) {
        if (w > 0 && h > 0)
            p.fillRect(jsonTreeSnapped(QRectF(x0 + x, y0 + yy, w, h), dpr), c);
    };
    const Fonts &ft = fonts();
    const QFontMetrics &bm = ft.badgeMetrics;
    auto drawBadge = [&](int left, int yy, int number) {
        const int w = jsonTreeBadgeWidth(bm, number);
        const int h = jsonTreeBadgeHeight(bm);
        fill(left, yy, w, h, AppColors::inputFill);
        fill(left, yy, w, 1, AppColors::border);
        fill(left, yy + h - 1, w, 1, AppColors::border);
        fill(left, yy, 1, h, AppColors::border);
        fill(left + w - 1, yy, 1, h, AppColors::border);
        p.setFont(ft.badge);
        p.setPen(AppColors::white(0.54));
        p.drawText(QRectF(x0 + left, y0 + yy, w, h), Qt::AlignCenter, QString::number(number));
    };

    for (qsizetype j = 0; j < n; ++j) {
        const auto &f = frames[size_t(chain[j])];
        const int left = f.left;
        const int right = width - f.rightInset;
        const int t = top[j];
        const int b = bottom[j];
        if (f.type == JsonTreeModel::Frame::Indent) {
            fill(left + 4, t, 2, b - t, AppColors::border);
            continue;
        }
        fill(left, t, right - left, b - t, f.type == JsonTreeModel::Frame::Section ? AppColors::surface : AppColors::surfaceAlt);
        fill(left, t, 1, b - t, AppColors::border);
        fill(right - 1, t, 1, b - t, AppColors::border);
        if (opens[j])
            fill(left, t, right - left, 1, AppColors::border);
        if (closes[j])
            fill(left, b - 1, right - left, 1, AppColors::border);
        if (f.type == JsonTreeModel::Frame::Box && opens[j])
            drawBadge(left - jsonTreeBadgeGap - f.badgeWidth, t + 1, f.badge);
    }

    const int cx = x0 + g.contentLeft;
    const int cy = y0 + g.contentTop;
    const int cw = g.contentWidth;
    const QString label = m_model->labelOf(row);
    const QString value = m_model->valueOf(row);
    using K = JsonTreeModel::Kind;
    switch (row.kind) {
    case K::Space: break;
    case K::Heading:
        jsonTreeDrawText(p, label, ft.heading, ft.headingMetrics, AppColors::white(0.62), cx, cy, cw);
        break;
    case K::NestedLabel:
        jsonTreeDrawText(p, label, ft.nested, ft.nestedMetrics, AppColors::primaryLight, cx, cy, cw);
        break;
    case K::Text:
        jsonTreeDrawText(p, value, ft.text, ft.textMetrics, row.dim ? AppColors::white(0.54) : AppColors::white(), cx, cy, cw);
        break;
    case K::Field:
        jsonTreeDrawText(p, label, ft.text, ft.textMetrics, AppColors::white(0.54), cx, cy, jsonTreeFieldLabelWidth);
        jsonTreeDrawText(p, value, ft.text, ft.textMetrics, AppColors::white(), cx + jsonTreeFieldLabelWidth, cy,
                         std::max(1, cw - jsonTreeFieldLabelWidth));
        break;
    case K::Member: {
        const int free = std::max(2, cw - jsonTreeMemberGap);
        const int labelWidth = jsonTreeTextWidth(label, ft.textMetrics, free * 2 / 5);
        jsonTreeDrawText(p, label, ft.text, ft.textMetrics, AppColors::white(0.54), cx, cy, free * 2 / 5);
        jsonTreeDrawText(p, value, ft.text, ft.textMetrics, AppColors::white(), cx + labelWidth + jsonTreeMemberGap, cy,
                         free * 3 / 5);
        break;
    }
    case K::Element: {
        drawBadge(g.contentLeft, g.contentTop + 1, row.badge);
        const int badge = jsonTreeBadgeWidth(bm, row.badge) + jsonTreeBadgeGap;
        jsonTreeDrawText(p, value, ft.text, ft.textMetrics, AppColors::white(), cx + badge, cy, std::max(1, cw - badge));
        break;
    }
    }
}
