#pragma once

#include <QLockFile>

#include <memory>

// Takes the lock that keeps two runs of the installer apart, wizard or not, for as long as the
// returned object lives; null when another run holds it. It lies beside the temporary download
// folder, which a second run would otherwise empty under the first one's feet.
std::unique_ptr<QLockFile> TakeRunLock();
