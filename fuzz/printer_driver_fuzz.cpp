// The printer driver file reader: any bytes give a result that keeps what
// the format promises (see fuzzPrinterDriver).
#include <cstddef>
#include <cstdint>

#include "print/printer_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return brimol::fuzzPrinterDriver(data, size);
}
