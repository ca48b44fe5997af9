#pragma once
// The takers of a reply's lists, by name only: what passes a set of them along needs no more.
// platform/jsonlists.h has the takers themselves.
#include <memory>
#include <vector>

namespace json {

class ListTaker;
// Shared: a reply may be read on a worker thread that outlives whoever asked for it.
using ListTakers = std::vector<std::shared_ptr<ListTaker>>;

} // namespace json
