#pragma once
// "Press (Enter) to continue:" and wait for the answer.
void press_enter();
