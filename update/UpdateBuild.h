// What the build fixes for the update check: the publisher's public key (CMake cache variable
// MVT330_UPDATE_PUBLIC_KEY) and this program's release (the project's version). Neither is ever
// read from a settings file, so a folder that brings its own "Language.ini" cannot bring its own
// key.
#pragma once

#include "update/UpdateSignature.h"

#include <optional>

// nullopt for a build without a key: such a program never checks for updates.
std::optional<UpdatePublicKey> BuiltInUpdatePublicKey();
// The release this program is; only a newer one is installed.
ReleaseVersion BuiltReleaseVersion();
