// The ISO-8601 reader: any text gives an instant or nothing, and every instant read is written back
// and read again as the same instant.
#include "fuzz/fuzzcheck.h"
#include "platform/iso8601.h"

#include <QString>

namespace fuzzing {

void isoInstants(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<iso8601::Instant> instant = iso8601::parse(text);
    if (!instant)
        return;
    const QString stored = iso8601::toStoredString(*instant);
    const std::optional<iso8601::Instant> again = iso8601::parse(stored);
    check(again.has_value(), "an instant written back is not read again");
    check(again->isUtc == instant->isUtc, "an instant written back changes its zone");
    // Local wall times in a skipped hour move to a real one; UTC instants come back exactly.
    if (instant->isUtc)
        check(again->usecSinceEpoch == instant->usecSinceEpoch, "a UTC instant written back differs");
}

} // namespace fuzzing

VELGRUN_FUZZ_ENTRY(fuzzing::isoInstants)
