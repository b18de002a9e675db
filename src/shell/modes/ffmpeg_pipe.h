// An encoder child process fed through a pipe on its standard input. It is started from an argument
// list, never through a shell, so no output name can change what runs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "shell/modes/signal_keep.h"

namespace wendle {

struct EncoderChild {
  int pid = -1;
  int input = -1;  // our end of the pipe; the child never holds it
  KeptSignal pipe_signal;  // SIGPIPE as it was before the start, given back once the input is closed
};

// Starts `program` (looked up on PATH) with `args`; its standard input is the pipe, its output and
// errors are ours. The operating system's message when it cannot start. From here on until its input is
// closed a reader that has gone away makes writes fail instead of ending this program. The child gets
// the signal mask and the ignored signals this program was given (a run under nohup has an encoder that
// ignores SIGHUP too); handled ones take their default action in it. It runs in a process group of its
// own, so that a terminal's signals (Ctrl-C, Ctrl-Z) reach this program alone, which decides; and it
// ignores SIGTTOU, so that its messages on a terminal set to `tostop` never stop it. The `inherited`
// descriptors stay open in it under their own numbers, and no other of this program's. With a
// `working_folder` (a held folder's descriptor) it works in that very folder, wherever it has been moved
// and whatever stands at its name, so a relative name given to it ("./NAME") leads there and nowhere
// else, with or without /proc; a `program` named by a relative path is still found from this program's
// own working folder. One encoder at a time.
std::variant<EncoderChild, std::string> encoder_start(const std::string& program, const std::vector<std::string>& args,
                                                      std::span<const int> inherited = {}, int working_folder = -1);

// Writes every byte, going on after short and interrupted writes; the error text when the pipe fails.
std::optional<std::string> encoder_write(EncoderChild& child, std::span<const std::uint8_t> bytes);

// Closes the input and waits until the child has ended, without collecting it: until encoder_finish
// does, its process id can't be given to another process, so a stop may still kill it by that id.
void encoder_await_end(EncoderChild& child);

// Closes the input and waits for the child. None when it ended with exit code 0, else how it ended.
std::optional<std::string> encoder_finish(EncoderChild& child);

}  // namespace wendle
