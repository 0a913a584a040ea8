// What a reader's extraction made of one document.
#pragma once

namespace quorbix {

enum class Extraction {
  kTaken,      // the text is taken
  kRefused,    // the file is damaged or of no form this reader knows: not read
  kElsewhere,  // a form that only another reader can read (a Word document that Word must open)
};

}  // namespace quorbix
