// Prints the path each stage of the programs takes on this processor, for
// the emulated-processor checks: one line of "STAGE BITS INSTRUCTIONS"
// entries, for the stages wheel, batch, small, check, windows and split, each with
// its width in bits (0 for the portable code) and the instructions it is
// compiled for, e.g. "wheel_batch 128 sse4.1".
#include <cstdio>

#include "stage_paths.h"

namespace {

void print(const char* stage, path_name name, const char* after)
{
    std::printf("%s %u %s%s", stage, name.bits, name.instructions, after);
}

}  // namespace

int main()
{
    const stage_paths& paths = processor_paths();
    print("wheel_divisor", name_of(paths.wheel_divisor), " ");
    print("wheel_batch", name_of(paths.wheel_batch), " ");
    print("small_counts", name_of(paths.small_counts), " ");
    print("first_check", name_of(paths.first_check), " ");
    print("reader", name_of(paths.reader), " ");
    print("split", name_of(paths.split), "\n");
    return 0;
}
