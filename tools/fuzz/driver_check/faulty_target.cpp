// A target with a fault that only mutated inputs reach (the corpus of the check
// is plain text): a byte at or above 0x80 aborts, exits, writes through a null
// pointer or hangs, as FAULTY_TARGET_FAULT says. The driver must fail the run on it, save the input
// and name the file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bool high = false;
  for (std::size_t i = 0; i < size; ++i) high = high || data[i] >= 0x80;
  if (!high) return 0;
  const char* fault = std::getenv("FAULTY_TARGET_FAULT");
  if (fault == nullptr || std::strcmp(fault, "abort") == 0) std::abort();
  if (std::strcmp(fault, "exit") == 0) std::exit(101);
  if (std::strcmp(fault, "segv") == 0) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  }
  for (;;) ::pause();
}
