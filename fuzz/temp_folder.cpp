// The initialisation of the fuzz targets that read files: quiet, with a temporary folder
// that each input is handled in (fuzz::InTempFolder).
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::quiet_with_temp_folder(argc, argv);
  return 0;
}
