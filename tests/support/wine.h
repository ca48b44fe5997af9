#pragma once
// Whether this test program runs under Wine rather than on Windows itself (or elsewhere). A case
// whose premise Wine's system cannot set up (a kept-alive connection reused, a peer's reset
// reported) checks that premise first and, under Wine alone, says so and skips.
namespace testing {
bool runsUnderWine();
}
