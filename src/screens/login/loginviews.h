#pragma once
// The parts of the sign-in card: the two-dot step indicator, the e-mail and code steps, the error
// banner, and the box whose height follows its content smoothly.
#include <QColor>
#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

class AppTextField;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QVariantAnimation;

namespace login {

// A box showing one of its pages (or none) whose height moves to the shown page's height over
// `durationMs` whenever that height changes. The shown page can be slid sideways and faded.
class AnimatedHeight : public QWidget {
    Q_OBJECT
public:
    AnimatedHeight(int durationMs, QEasingCurve curve, QWidget *parent = nullptr);

    // Takes `page` over; it stays hidden until it is made current.
    void addPage(QWidget *page);
    // The page to show, or none: the box then shrinks to nothing (the last page stays drawn while
    // it shrinks).
    void setCurrent(QWidget *page);
    QWidget *current() const { return m_current; }
    // Moves the shown page `dx` pixels to the right and draws it at `opacity`.
    void setPageOffset(qreal dx, qreal opacity);
    bool isAnimating() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int targetHeight(int width) const;
    void retarget();
    void placePage();

    QList<QWidget *> m_pages;
    QPointer<QWidget> m_current; // what the height follows
    QPointer<QWidget> m_drawn;   // what is drawn (the current page, or the last one while shrinking)
    QVariantAnimation *m_anim;
    QEasingCurve m_curve;
    int m_from = 0;
    int m_lastTarget = -1;
    qreal m_dx = 0.0;
    qreal m_opacity = 1.0;
};

// Two numbered dots joined by a line; step 0 or 1 is current. Dots change over 250 ms, the line
// over 300 ms.
class StepIndicator : public QWidget {
    Q_OBJECT
public:
    explicit StepIndicator(QWidget *parent = nullptr);

    int step() const { return m_step; }
    void setStep(int step);
    // The look of this frame: 0 is the first step's, 1 the second's.
    qreal dotProgress() const { return m_dots; }
    qreal lineProgress() const { return m_line; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_step = 0;
    qreal m_dots = 0.0;
    qreal m_line = 0.0;
    QVariantAnimation *m_dotAnim;
    QVariantAnimation *m_lineAnim;
};

// The e-mail step: title, explanation, caption and the address field.
class EmailStep : public QWidget {
    Q_OBJECT
public:
    EmailStep(const QString &hint, QWidget *parent = nullptr);
    AppTextField *field() const { return m_field; }

private:
    AppTextField *m_field;
};

// The code step: title, the line naming the address, caption, the code field and the way back.
class CodeStep : public QWidget {
    Q_OBJECT
public:
    explicit CodeStep(QWidget *parent = nullptr);
    AppTextField *field() const { return m_field; }
    QPushButton *backButton() const { return m_back; }
    // Names the address the code went to, as typed.
    void setEmail(const QString &email);
    QString email() const { return m_email; }

private:
    AppTextField *m_field;
    QLabel *m_sentTo;
    QPushButton *m_back;
    QString m_email;
};

// An error icon and the message, in red on a faint red ground with a red border.
class ErrorBanner : public QWidget {
    Q_OBJECT
public:
    explicit ErrorBanner(QWidget *parent = nullptr);
    void setMessage(const QString &message);
    QString message() const;

    // The red of the banner's icon, text and (faded) ground and border.
    static QColor red();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLabel *m_text;
};

} // namespace login
