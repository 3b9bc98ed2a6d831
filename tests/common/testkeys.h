#pragma once

// The local server's key pair in the tests: made once per test process, as the shipped server
// makes one per data folder (the repository holds no private key).

#include "localserver/store/serverkeys.h"

namespace TestKeys {

inline const Viroz::ServerKeys &server()
{
    static const Viroz::ServerKeys keys = Viroz::ServerKeys::generate();
    return keys;
}

} // namespace TestKeys
