#pragma once
// A painted page of boxed sections holding labelled rows and JSON values drawn as trees. Every
// object member, array element and caption is one flat row that knows its depth; indents, guide
// lines, element boxes and badges are drawn from the row's chain of enclosing frames, so however
// large or deep the value is, only the rows in view are painted and no widget is made per value.
//
// A JSON value reads as: an object one row per member in its own order (scalar members as label
// and value side by side, nested ones as a label in the light accent over an indented block with a
// guide line); an array one row per element with its 1-based badge (nested elements boxed beside
// the badge), "(empty)" when it has none; a scalar alone as its text. Keys read as words
// (humanKey), null as "—".
#include "platform/json.h"

#include <QAbstractListModel>
#include <QFont>
#include <QFontMetrics>
#include <QAbstractScrollArea>
#include <memory>
#include <optional>
#include <vector>

class JsonTreeModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind {
        Space,       // empty room of a fixed height
        Heading,     // the heading of a section
        Field,       // a label in a fixed column and its value
        Member,      // an object member with a scalar value
        NestedLabel, // the label of an object member whose value nests
        Element,     // an array element with a scalar value, beside its badge
        Text,        // a text alone: a scalar at the top, "(empty)", a placeholder
    };
    enum Role { KindRole = Qt::UserRole + 1, DepthRole, LabelRole, ValueRole, BadgeRole, DimRole };

    struct Frame {
        enum Type { Section, Box, Indent };
        Type type = Section;
        int parent = -1;
        int firstRow = -1;
        int lastRow = -1;
        int badge = 0;       // Box: the element's position, from 1
        int badgeWidth = 0;  // Box: the badge's outer width
        int gapAfter = 0;    // room under the frame, inside its parent
        int depth = 0;       // boxes and indents around the frame's rows
        // Offsets from the view's left edge and insets from its right edge.
        int left = 0;
        int rightInset = 0;
        int contentLeft = 0;
        int contentRightInset = 0;
    };
    struct Row {
        Kind kind = Kind::Space;
        int frame = -1;
        int depth = 0;
        int badge = 0;
        int height = 0; // Space only
        int gapAfter = 0;
        bool dim = false;
        // The member's key and the scalar shown, inside a published document; their texts are
        // made the first time the row is measured or asked for.
        const std::string *key = nullptr;
        const Json *node = nullptr;
        // Where the row's label and value are kept once made (-1: not yet).
        mutable int texts = -1;
        // Height cache for one width.
        mutable int cachedWidth = -1;
        mutable int cachedHeight = 0;
    };

    explicit JsonTreeModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Building: rows are collected and shown together by publish().
    void clear();
    void setPagePadding(int left, int top, int right, int bottom);
    void beginSection(const QString &heading, int gapAfter);
    void endSection();
    void addField(const QString &label, const QString &value);
    void addText(const QString &text, bool dim);
    // The rows of a JSON value in the current section; badge widths are measured with `badgeFont`.
    // The model keeps the document.
    void addJson(std::shared_ptr<const Json> value, const QFont &badgeFont);
    void publish();

    const std::vector<Row> &rows() const { return m_rows; }
    const std::vector<Frame> &frames() const { return m_frames; }
    // A row's texts (made on first use).
    QString labelOf(const Row &row) const;
    QString valueOf(const Row &row) const;

    // The label of an object key: a blank between an ASCII lower-case letter or digit and an
    // upper-case letter following it, "_" as a blank, the first character upper-cased.
    static QString humanKey(const QString &key);
    // "—" for null, a text as it is, anything else in its JSON form.
    static QString scalarText(const Json &value);
    // Values longer than this are shown cut, with "…"; copying still gives them whole.
    static constexpr int maxShownChars = 20000;
    // An array element's badge: its width for the number `n`, and the gap after it.
    static int badgeWidth(const QFontMetrics &fm, int n);
    static constexpr int badgeGap = 8;

private:
    int addRow(Row row, QString label = {}, QString value = {});
    void addSpace(int height);
    int openFrame(Frame frame);
    void closeFrame(int frame);
    int currentFrame() const { return m_open.empty() ? -1 : m_open.back(); }

    std::vector<Row> m_rows;
    std::vector<Frame> m_frames;
    std::vector<int> m_open;
    std::vector<std::shared_ptr<const Json>> m_docs;
    std::vector<std::shared_ptr<const Json>> m_buildDocs;
    mutable std::vector<std::pair<QString, QString>> m_texts;
    std::vector<std::pair<QString, QString>> m_buildTexts;
    std::vector<Row> m_buildRows;
    std::vector<Frame> m_buildFrames;
    int m_padLeft = 0, m_padTop = 0, m_padRight = 0, m_padBottom = 0;
    bool m_building = false;
};

// The scrolling view of a JsonTreeModel. Rows are laid out one after the other at their estimated
// height (one line of text) and measured exactly when they come into view, so a document of any
// size opens at once; only the rows in view are painted.
class JsonTreeView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit JsonTreeView(QWidget *parent = nullptr);

    JsonTreeModel *treeModel() const { return m_model; }
    // The fonts of the parts, from the view's font.
    QFont textFont() const;
    QFont headingFont() const;
    QFont nestedFont() const;
    QFont badgeFont() const;

    // The exact height of row `row` at the view's current width.
    int rowHeight(int row) const;
    // Where the text of a row lies, in the row's own coordinates (for tests and painting).
    struct RowGeometry {
        int height = 0;
        int contentTop = 0;
        int contentHeight = 0;
        int contentLeft = 0;
        int contentWidth = 0;
    };
    RowGeometry geometryOf(int row, int width) const;
    int layoutWidth() const;
    // The row at a height of the viewport, or -1; the rows in view are measured first.
    int rowAt(int y);
    // The height of all rows, as far as they are measured.
    qint64 totalHeight() const { return m_tree.empty() ? 0 : prefix(int(m_heights.size())); }
    void scrollToTop();
    void scrollToBottom();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Fonts {
        QFont text, heading, nested, badge;
        QFontMetrics textMetrics, headingMetrics, nestedMetrics, badgeMetrics;
    };
    void makeFonts();
    const Fonts &fonts() const { return *m_fonts; }

    void relayout();
    void measureInView();
    void updateScrollRange();
    int estimatedHeight(int row, int width) const;
    qint64 prefix(int count) const;
    void addHeight(int row, int delta);
    int rowAtOffset(qint64 y) const;

    void paintRow(QPainter &p, const QRect &rect, int row) const;
    int contentHeight(const JsonTreeModel::Row &row, int width) const;

    JsonTreeModel *m_model;
    std::optional<Fonts> m_fonts;
    int m_layoutWidth = -1;
    // The height used for each row, estimated or measured, and a Fenwick tree of their sums.
    std::vector<int> m_heights;
    std::vector<char> m_measured;
    std::vector<qint64> m_tree;
};
