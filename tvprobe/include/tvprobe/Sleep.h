// Every fixed wait of the agent goes through here, so that tests can record the waits instead.
#pragma once

namespace tvprobe {

using Sleeper = void (*)(unsigned int ms);

void sleepMs(unsigned int ms);
// Puts `s` in place of the real sleep (null: the real one again); returns the one before.
Sleeper setSleeper(Sleeper s);

}  // namespace tvprobe
