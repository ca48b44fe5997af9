/*
 * Builds a flat list of display rows from headings, fields, texts and JSON documents, and groups
 * them into nested frames that the view draws around them: sections, numbered boxes for containers
 * inside arrays, and indented blocks for containers under a key. A build starts with clear() and
 * collects rows and frames in separate build lists while the published ones stay shown. publish()
 * closes any open frame and swaps the lists in inside a model reset. Rows read from a document
 * point at its keys and values, and m_docs holds each document so those pointers stay valid. Their
 * texts are made only when first asked for.
 */
#include "widgets/jsontreeview.h"

#include <vector>

namespace {

// ASCII only. humanKey uses these to find a lowercase letter or digit followed by an uppercase
// one.
bool jsonTreeIsLowerOrDigit(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); }
bool jsonTreeIsUpper(QChar c) { return c >= u'A' && c <= u'Z'; }

// A text as the rows show it: cut when very long, line breaks as Qt's line separator.
QString jsonTreeShown(QString text)
{
    if (text.size() > JsonTreeModel::maxShownChars) {
        text.truncate(JsonTreeModel::maxShownChars);
        // A high surrogate left at the cut is half a character, so it is dropped before the
        // ellipsis.
        if (text.back().isHighSurrogate())
            text.chop(1);
        text.append(QChar(0x2026));
    }
    // The view looks for LineSeparator to choose between one drawn line and a wrapped QTextLayout,
    // which breaks the line there.
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

} // namespace

// The digits' advance, plus 6 of padding and a 1-pixel border on each side. With 7-pixel digits,
// 12 gives 14 + 12 + 2 = 28. The view draws badges with this same width.
int JsonTreeModel::badgeWidth(const QFontMetrics &fm, int n) { return fm.horizontalAdvance(QString::number(n)) + 2 * 6 + 2; }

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
        // Gives "label: value", or whichever of the two is not empty.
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
    // Texts of rows that point into a document are made on first request from the key (through
    // humanKey) and the scalar value. They are appended to m_texts, and the row's mutable texts
    // field records where. Rows built from given strings already have texts set by addRow.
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
        // A space goes before an uppercase letter that follows a lowercase letter or digit, and
        // each underscore becomes a space. Then the first character is uppercased. "userId" gives
        // "User Id", and "first_name" gives "First name".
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
    // Takes effect on the next build. clear() adds the top space, publish() adds the bottom one,
    // and openFrame() uses left and right for frames that have no parent.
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
    // A moved-from vector is valid but not sure to be empty. Assigning {} leaves the build lists
    // empty for the next clear().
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
    // A row belongs to the innermost open frame and takes its depth. Sections add no depth.
    row.frame = currentFrame();
    row.depth = row.frame >= 0 ? m_buildFrames[size_t(row.frame)].depth : 0;
    if (!row.key && !row.node) {
        row.texts = int(m_buildTexts.size());
        m_buildTexts.emplace_back(jsonTreeShown(std::move(label)), jsonTreeShown(std::move(value)));
    }
    // The first row under a frame is also the first row of each enclosing frame that has none yet.
    // The walk stops at a frame that already has one, since its ancestors do too.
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
    // Offsets are border plus padding. A Section uses 1 and 16. A Box uses 1 and 10 and starts
    // after its badge and badgeGap. With a left padding of 20, a top-level Section starts at 20
    // and its content at 37.
    switch (frame.type) {
    case Frame::Section:
        frame.left = pl;
        frame.rightInset = pr;
        frame.contentLeft = pl + 1 + 16;
        frame.contentRightInset = pr + 1 + 16;
        break;
    case Frame::Box:
        frame.left = pl + frame.badgeWidth + badgeGap;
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
    // Only the innermost open frame closes; any other id is ignored.
    if (m_open.empty() || m_open.back() != frame)
        return;
    Frame &f = m_buildFrames[size_t(frame)];
    // A frame without rows gets a zero-height space row, so its firstRow and lastRow are set.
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
    // Closes every frame inside the innermost Section, then that Section. With no Section open, it
    // closes everything.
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
            w = JsonTreeModel::badgeWidth(bm, n);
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
        // An empty container closes at once. An array shows a dim "(empty)" text and an object a
        // zero-height space, so the frame still has a row.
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
        // A container's frame closes only after all its children, nested frames included.
        if (top.it == top.node->cend()) {
            const int frame = top.frame;
            stack.pop_back();
            if (frame >= 0)
                closeFrame(frame);
            continue;
        }
        const bool inObject = top.node->is_object();
        const Json &child = *top.it;
        // The key pointer is taken before the iterator advances. Elements are numbered from 1, and
        // members get 0.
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
