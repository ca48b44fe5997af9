#pragma once
// The error types that travel through co_await, and the "text form" every screen shows.
#include <QString>
#include <exception>
#include <stdexcept>

namespace errors {

// The most characters of an error's text form. Texts that quote a value (a number that does not
// read, a back end's error text) take it whole, and a value of a hundred thousand characters
// stalled the screen that laid it out on one line: a longer text is cut at this length and says
// how many characters were left out.
constexpr qsizetype textRoom = 300;
QString fitted(QString text);

} // namespace errors

// Base of every error of ours; text() is what a screen shows after "Error: ".
class AppError : public std::exception {
public:
    explicit AppError(QString text) : m_text(errors::fitted(std::move(text))), m_utf8(m_text.toUtf8()) {}
    virtual QString text() const { return m_text; }
    // Whether the failure means the session is over: the back end refused it, or it ended while
    // the load was out. A screen then offers the way to the sign-in rather than a retry.
    virtual bool endsSession() const { return false; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

// A value of the wrong JSON type where a record or a reply expected another.
class TypeError : public AppError {
public:
    explicit TypeError(const QString &detail) : AppError(QStringLiteral("TypeError: ") + detail) {}
};

// A body that is not JSON, or text that is not valid in its character set.
class FormatError : public AppError {
public:
    explicit FormatError(const QString &detail) : AppError(QStringLiteral("FormatException: ") + detail) {}
};

// A request that never reached an answer: refused connection, broken reply, time-out, TLS failure.
class NetworkError : public AppError {
public:
    NetworkError(int code, const QString &detail)
        : AppError(QStringLiteral("NetworkException: ") + detail), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// A plain failure with a message, shown as "Exception: message".
class Exception : public AppError {
public:
    explicit Exception(const QString &message) : AppError(QStringLiteral("Exception: ") + message) {}
};

// The value of a loaded entry whose data was dropped at sign-out while a view still showed it:
// the view shows its error state rather than waiting for a load that nobody started.
class SessionEnded : public AppError {
public:
    SessionEnded() : AppError(QStringLiteral("Session ended: sign in again")) {}
    bool endsSession() const override { return true; }
};

namespace errors {

// The text form of any caught failure.
QString errorText(const std::exception_ptr &error);

// Whether the caught failure ends the session (AppError::endsSession).
bool endsSession(const std::exception_ptr &error);

} // namespace errors
