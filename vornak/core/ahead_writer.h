// Writing the code of a large project on two processors: while the build writes the first parts
// as usual, a thread of its own writes the last ones into memory, and the build takes those
// bytes when it reaches them. Nothing rests on the thread: when it cannot be started, or cannot
// write one of its parts (a parameter refused, an interrupt, no memory), its bytes are not taken
// and the build writes those parts itself, meeting the failure exactly where it would have.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "vornak/core/encoder.h"

namespace vornak {

class AheadWriter {
 public:
  // The first part worth writing ahead when the parts of |context|'s build have been laid out,
  // or the number of parts when none is: the thread and its fresh memory cost more than they
  // save on all but large projects.
  static size_t FirstPart(const EncodeContext& context);

  // Starts writing the parts from |first| on (none when |first| is the number of parts).
  // |context| and everything it points to must stay unchanged until Finish or destruction.
  AheadWriter(const EncodeContext& context, size_t first);
  // Asks the thread to stop early, and waits for it.
  ~AheadWriter() = default;

  size_t first() const { return first_; }
  // Waits for the thread: the bytes of the parts from first() on, or none when one of them could
  // not be written. Valid while the writer lives.
  std::optional<std::string_view> Finish();

 private:
  void Run(const std::stop_token& stop);

  EncodeContext context_;
  size_t first_;
  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
  bool written_ = false;  // every part from first_ on written, exactly as laid out
  std::jthread thread_;   // last, so that it stops before the members it uses go
};

}  // namespace vornak
