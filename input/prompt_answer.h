// SPDX-License-Identifier: MIT
// What a More prompt keeps of the caller's line while it asks its own
// question: the rest of the line, the word last taken and the count of
// unusable answers, given back once the prompt is answered.
#pragma once
#include "display/more_prompt.h"

prompt_answer save_prompt_answer();
void restore_prompt_answer(const prompt_answer& answer);
