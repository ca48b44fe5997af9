#pragma once
// The staff screen of the personal-data tools: find a user, preview and copy everything the back
// end holds about them, and erase it after a warning. Nothing is cached and the export is never
// written anywhere but the screen and, on request, the clipboard. Only the reply of the latest
// search and of the latest export is applied; older ones are dropped when they land.
#include "core/repositories/gdprrepository.h"
#include "core/providers/userrows.h"
#include "platform/json.h"
#include "platform/state.h"
#include "widgets/paintedrowlist.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class AppTextField;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

extern const state::Provider<std::shared_ptr<GdprRepository>> gdprRepositoryProvider;

namespace gdpr {
// "1 result", "2 results".
QString countText(qsizetype count);
// The text after "Exported at: ": the text form of exportedAt, or "—" when absent or null.
QString exportedAtText(const Json &exportData);
} // namespace gdpr

// The painted result tiles: name above e-mail, cut to what the Export and Erase buttons leave;
// the selected user's tile is tinted with the accent. A press off the buttons exports too.
class GdprResultsList : public PaintedRowList {
    Q_OBJECT
public:
    enum Zone { Tile = 0, Export = 1, Erase = 2 };
    static constexpr int tileHeight = 58;

    explicit GdprResultsList(QWidget *parent = nullptr);
    void setUsers(UserRows users);
    // The users listed; each read whole when asked for (an action gets the whole record).
    const UserRows &users() const { return m_users; }
    // The user of `row` as its tile shows it (long texts cut), read once while it is among the
    // tiles read last.
    const User &shownUser(int row) const;
    void setSelectedId(std::optional<qint64> id);
    std::optional<qint64> selectedId() const { return m_selected; }
    int rowOf(qint64 userId) const;
    struct Parts {
        QRect name, email, exportButton, eraseButton;
        QString nameText, emailText;
    };
    Parts parts(const QRect &box, const User &user) const;

    int rowHeight(int row, int width) const override;
    void paintRow(QPainter &p, const QRect &box, int row, bool hovered) const override;
    QList<PaintedRowList::Zone> zones(const QRect &box, int row) const override;
    QString rowToolTip(int row) const override;
    qint64 rowId(int row) const override { return shownUser(row).id; }

private:
    UserRows m_users;
    json::RecentlyShown<User> m_read;
    std::optional<qint64> m_selected;
};

class GdprScreen : public QWidget {
    Q_OBJECT
public:
    // The search panel's width beside the result pane, and the narrowest screen that shows the
    // two side by side; a narrower one puts the panel above the pane.
    static constexpr int panelWidth = 360;
    static constexpr int sideBySideMinWidth = 740;
    static constexpr int stackedPanelMinHeight = 220;

    explicit GdprScreen(QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    QPushButton *searchButton() const { return m_searchButton; }
    const UserRows &results() const { return m_results; }
    bool isSearching() const { return m_searching; }
    bool isExporting() const { return m_exporting; }
    std::optional<QString> searchError() const { return m_searchError; }
    const std::optional<Json> &exportData() const { return m_exportData; }
    std::optional<User> selectedUser() const { return m_selectedUser; }
    // The export text as shown (empty without an export).
    QString exportText() const;
    // "placeholder", "exporting" or "export".
    QString paneName() const { return m_paneName; }
    QWidget *pane() const { return m_pane; }
    QWidget *searchPanel() const { return m_panel; }
    bool isSideBySide() const { return m_sideBySide; }
    GdprResultsList *resultsList() const { return m_resultsList; }
    // The row of a user among the results shown, or -1.
    int resultRow(qint64 userId) const;
    // The title bar of a shown export and its copy button (null otherwise).
    QPushButton *copyButton() const;

    void search();
    void exportUser(const User &user);
    void erase(const User &user);
    void copyExport();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static QCoro::Task<> runSearch(QPointer<GdprScreen> self, QString text, quint64 ticket);
    static QCoro::Task<> runExport(QPointer<GdprScreen> self, User user, quint64 ticket);
    static QCoro::Task<> runErase(QPointer<GdprScreen> self, User user);
    void snack(const QString &text, bool isError, int ms = 4000);
    void renderPanel();
    void renderPane();
    void arrange();
    void keepFocusOffPane();

    UserRows m_results;
    // Counts the changes of m_results: the list is given them once per change.
    quint64 m_resultsVersion = 0;
    quint64 m_resultsListed = 0;
    bool m_searching = false;
    std::optional<QString> m_searchError;
    // The last search was refused for the session: the panel leads to the sign-in instead.
    bool m_searchEndedSession = false;
    std::optional<Json> m_exportData;
    QString m_exportText;
    bool m_exporting = false;
    std::optional<User> m_selectedUser;
    quint64 m_searchTicket = 0;
    quint64 m_exportTicket = 0;

    QLineEdit *m_search;
    QPushButton *m_searchButton;
    QWidget *m_progress;
    QLabel *m_errorLabel;
    QWidget *m_sessionEnded;
    QLabel *m_countLabel;
    GdprResultsList *m_resultsList;
    QVBoxLayout *m_panelColumn;
    QBoxLayout *m_split;
    QWidget *m_panel;
    QWidget *m_divider;
    bool m_sideBySide = true;
    bool m_arranged = false;
    QVBoxLayout *m_paneLayout;
    QPointer<QWidget> m_pane;
    QString m_paneName;
};
