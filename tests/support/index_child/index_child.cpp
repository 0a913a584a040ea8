// A second process for the engine tests: runs one index build over a folder into the
// index directory it inherits (QUORBIX_INDEX_DIR), and answers with its result as the exit code.
// Given a call position, it is ended right before that file call, as a killed process.
//
//   index_child <documents folder> [<call position>]
#include <cstdlib>
#include <memory>

#include "engine/core/index_engine.h"
#include "tests/support/child_process.h"
#include "tests/support/fault_env.h"

int main(int argc, char** argv) {
  using namespace quorbix;
  if (argc < 2) return testing::kChildFailed;
  std::unique_ptr<testing::FaultEnv> faults;
  if (argc >= 3) {
    faults.reset(new testing::FaultEnv);
    faults->Arm(strtoul(argv[2], nullptr, 10), testing::FaultAction::kEndProcess);
  }
  IndexEngine engine(Env::Default(), nullptr);
  if (FAILED(engine.AddIndexPath(argv[1]))) return testing::kChildFailed;
  return testing::ChildExitCode(engine.Index(kTextMask | kHtmlMask));
}
