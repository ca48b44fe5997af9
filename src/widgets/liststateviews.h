#pragma once
// The loading and error states of a record list, shown in place of the list: a ring in the accent
// colour, centred; and "Error: " with the error's text form, centred and wrapping, in white at 54 %.
//
// A failure that ends the session (the back end refused the token, or the session ended while the
// load was out) is the error state of every screen alike: "Session ended: sign in again" and a
// "Sign in" button that opens the sign-in. Asking again would only be refused again.
#include <QWidget>
#include <exception>

class QLabel;
class QPushButton;
class ProgressRing;

class ListLoadingView : public QWidget {
    Q_OBJECT
public:
    explicit ListLoadingView(QWidget *parent = nullptr);
    ProgressRing *ring() const { return m_ring; }

private:
    ProgressRing *m_ring;
};

class ListErrorView : public QWidget {
    Q_OBJECT
public:
    // `errorText` is the error's text form (errorText() of platform/errors); "Error: " goes before it.
    explicit ListErrorView(const QString &errorText, QWidget *parent = nullptr);
    // The error state of `error`: the session's end when it ends the session, else as above.
    explicit ListErrorView(const std::exception_ptr &error, QWidget *parent = nullptr);
    // The session's end.
    static ListErrorView *sessionEnded(QWidget *parent = nullptr);

    QString text() const;
    // The button that opens the sign-in; null unless the view shows the session's end.
    QPushButton *signInButton() const { return m_signIn; }

    // Opens the sign-in: a session still held (the sign-out that follows a refusal not done yet)
    // is signed out first, so that the sign-in is where the navigation lands.
    static void openSignIn();

private:
    struct SessionEndTag {};
    ListErrorView(SessionEndTag, QWidget *parent);
    void build(const QString &text, bool sessionEnd);

    QLabel *m_label = nullptr;
    QPushButton *m_signIn = nullptr;
};
