#pragma once
// A COM-port driver without a port: what the adapter "answers" is given beforehand.
#include <cstddef>
#include <string_view>

#include "ComPort.h"

namespace fakeport {

// The bytes every later read takes from, in order; the port starts closed. The bytes must
// outlive their use.
void Feed(std::string_view bytes);
std::size_t BytesWritten();

}  // namespace fakeport
