// Reply decoding: a status, a content type and a body (the first two read from the input's first
// line as "status content-type") give a value or one of the client's own errors, nothing else.
#include "core/apiclient.h"
#include "fuzz/fuzzcheck.h"

#include <QByteArray>

namespace fuzzing {

void replies(const uint8_t *data, size_t size)
{
    const QByteArray all(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype eol = all.indexOf('\n');
    const QByteArray head = eol < 0 ? QByteArray() : all.left(eol);
    ApiClient::Reply reply;
    reply.body = eol < 0 ? all : all.mid(eol + 1);
    const qsizetype space = head.indexOf(' ');
    reply.status = (space < 0 ? head : head.left(space)).toInt();
    reply.contentType = space < 0 ? QString() : QString::fromLatin1(head.mid(space + 1));
    for (const bool asList : {false, true}) {
        try {
            const Json value = asList ? ApiClient::parseList(reply) : ApiClient::parse(reply);
            check(asList ? value.is_array() : value.is_object(), "a reply read as the wrong kind of value");
            check(reply.status < 400, "a failed status read as a value");
        } catch (const ApiException &e) {
            check(reply.status >= 400 && e.statusCode == reply.status, "an error for a successful status");
        } catch (const AppError &) {
        }
    }
}

} // namespace fuzzing

VELGRUN_FUZZ_ENTRY(fuzzing::replies)
