/*
 * Resets the dosio waits, file layer and readbas, in that order.
 */
#include "tests/support/reset.h"

#include "dosio/file_layer.h"
#include "dosio/readbas.h"
#include "dosio/waits.h"

void reset_dosio_modules() {
    waits_reset();
    file_layer_reset();
    readbas_reset();
}
