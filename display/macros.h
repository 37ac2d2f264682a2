// SPDX-License-Identifier: MIT
// Macro expansion: values, colour words, @X codes and actions in a text.
#pragma once
#include <string>

#include "display/message_params.h"

// Replaces every macro in `text` (cut at 255). Actions (@CLS@'s line count,
// $NONSTOP$, @MORE@, @WAIT@, @BEEP@) happen during the expansion, before any
// of the text is sent. Values of $2$, $3$ and $4$ are put in last and are
// not expanded themselves. A caller's value (caller_text_macro) goes in as
// literal text: no name, @X code or action is ever found in it or across
// its ends. A text without "$" and "@" is left at once.
void expand_macros(std::string& text);
