#pragma once
// The frame of the public home page: a top bar with the logo and the entry into the private area,
// the home page, and the review bar at the bottom. It needs no session.
#include "platform/state.h"

#include <QWidget>

class QLabel;
class HomeScreen;

class MarketingShell : public QWidget {
    Q_OBJECT
public:
    explicit MarketingShell(QWidget *parent = nullptr);

    HomeScreen *home() const { return m_home; }
    // The entry button's text: Mk::reservedArea() signed in, Mk::signIn() otherwise.
    QString entryText() const;
    // What a tap on the entry button does.
    void enter();
    // What a tap on the review bar does.
    void openReview();

private:
    void showSession(bool signedIn, bool isAdmin);

    HomeScreen *m_home;
    QLabel *m_entryLabel = nullptr;
    bool m_signedIn = false;
    bool m_isAdmin = false;
    state::Subscription m_auth;
};
