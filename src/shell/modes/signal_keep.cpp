/*
 * Reads a signal's action without changing it and later writes the same record back; a record with
 * number 0 is skipped.
 */
#include "shell/modes/signal_keep.h"

namespace wendle {

KeptSignal keep_signal(int sig) {
  KeptSignal kept;
  kept.sig = sig;
  ::sigaction(sig, nullptr, &kept.action);
  return kept;
}

bool kept_ignored(const KeptSignal& kept) {
  // With SA_SIGINFO set the handler is in sa_sigaction, so sa_handler isn't compared.
  return (kept.action.sa_flags & SA_SIGINFO) == 0 && kept.action.sa_handler == SIG_IGN;
}

void restore_signal(const KeptSignal& kept) {
  if (kept.sig != 0) ::sigaction(kept.sig, &kept.action, nullptr);
}

}  // namespace wendle
