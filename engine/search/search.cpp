// Search execution and ranking: operations of IndexEngine.
#include "engine/indexing/index_engine.h"

namespace quorbix {

void IndexEngine::ClearQuery() {
  queryWordCount_ = 0;
  results_.clear();
}

}  // namespace quorbix
