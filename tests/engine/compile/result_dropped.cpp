// Compiled twice by the tests (tests/CMakeLists.txt, result_answer_*_compiles):
// as it is, every answer read, it must compile; with VORREL_DROP_ANSWER, an answer is dropped
// unread and the compiler must refuse it, so a failure can never be dropped quietly.
#include "engine/result.h"

Status Save() { return Fail("disk full"); }
Result<int> Count() { return 3; }

int main() {
#ifdef VORREL_DROP_ANSWER
    Save();
#else
    (void)Save();  // the way to say on purpose that nothing is to be done with it
#endif
    return Count().ok() ? 0 : 1;
}
