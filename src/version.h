// The engine's version, printed by --version and in the UCI handshake.
#pragma once

constexpr const char ENGINE_VERSION[] = "1.0";
