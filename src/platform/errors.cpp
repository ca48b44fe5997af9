/*
 * Turns caught exceptions into the text a screen shows, cut to errors::textRoom characters, and
 * tells whether one ends the session.
 */
#include "platform/errors.h"

QString errors::fitted(QString text)
{
    if (text.size() <= textRoom)
        return text;
    qsizetype keep = textRoom;
    if (text.at(keep - 1).isHighSurrogate())
        --keep; // never half a character
    const qsizetype left = text.size() - keep;
    text.truncate(keep);
    // The count is in UTF-16 units: a 301-unit text keeps 300 and adds "(1 more characters)".
    return text + QStringLiteral("\u2026 (%1 more characters)").arg(left);
}

QString errors::errorText(const std::exception_ptr &error)
{
    if (!error)
        return QStringLiteral("Unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        // An AppError's text is already fitted by its constructor; any other exception's what() is
        // fitted here.
        return e.text();
    } catch (const std::exception &e) {
        return fitted(QString::fromUtf8(e.what()));
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

bool errors::endsSession(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        return e.endsSession();
    } catch (...) {
        return false;
    }
}
