// The JSON reader and every record read from it: any bytes give a value or a FormatError, any
// value a record or a TypeError; a value read is written out and read back the same.
#include "fuzz/fuzzcheck.h"
#include "models/tenantoption.h"
#include "models/ticket.h"
#include "models/user.h"
#include "platform/json.h"

namespace fuzzing {

namespace {
// Each record type, read from the value as it is and from every member of an object or list.
template<class Record>
void readAs(const Json &value)
{
    try {
        (void)Record::fromJson(value);
    } catch (const AppError &) {
    }
}

void everyRecord(const Json &value)
{
    readAs<Ticket>(value);
    readAs<Comment>(value);
    readAs<Media>(value);
    readAs<TicketUser>(value);
    readAs<CommentUser>(value);
    readAs<TicketCcUser>(value);
    readAs<AgentNote>(value);
    readAs<User>(value);
    readAs<TenantOption>(value);
}
} // namespace

void jsonRecords(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    Json value;
    try {
        value = json::parse(text);
    } catch (const FormatError &) {
        return;
    }
    const QString written = json::dump(value);
    try {
        check(json::parse(written) == value, "value read, written and read again differs");
    } catch (const FormatError &) {
        broken("value written out is not read back");
    }
    everyRecord(value);
    if (value.is_structured())
        for (const Json &member : value)
            everyRecord(member);
}

} // namespace fuzzing

VELGRUN_FUZZ_ENTRY(fuzzing::jsonRecords)
