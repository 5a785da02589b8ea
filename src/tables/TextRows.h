#pragma once

// The rows of the text table that the code shows, by what they say; GetText() takes them.

// Buttons and the components page.
constexpr int TextNext = 3;
constexpr int TextClose = 10;
constexpr int TextOk = 259;
constexpr int TextPrevious = 404;
constexpr int TextProfiles = 728;
constexpr int TextUninstall = 730;
constexpr int TextSelectFolder = 732;
constexpr int TextUsbDrivers = 733;
constexpr int TextManuals = 734;
constexpr int TextDefault = 758;
constexpr int TextCustom = 759;
constexpr int TextInstalledByDefault = 860;
constexpr int TextUseCustom = 861;

// The password dialog.
constexpr int TextEnterPassword = 735;
constexpr int TextInvalidPassword = 736;
constexpr int TextAdministratorPassword = 816;

// Progress and the final report.
constexpr int TextFinalize = 731;
constexpr int TextSuccessful = 737;
constexpr int TextFailed = 738;
constexpr int TextDownloading = 739;
constexpr int TextUncompress = 740;
constexpr int TextNothingInstalled = 852;
constexpr int TextNotAssembled = 853;
constexpr int TextStopped = 854;
constexpr int TextEarlierUnchanged = 855;
constexpr int TextNotMatchingListing = 868;

// The folder page and the checks of the folder.
constexpr int TextNameEmpty = 800;
constexpr int TextNameDots = 801;
constexpr int TextNameCharacters = 802;
constexpr int TextFolderTaken = 803;
constexpr int TextLanguage = 810;
constexpr int TextFlag = 811;
constexpr int TextBrowse = 812;
constexpr int TextBaseFolder = 813;
constexpr int TextFolderName = 814;
constexpr int TextDownloadProgress = 815;
constexpr int TextNotEnoughSpace = 840;
constexpr int TextFolderOpenToOthers = 850;
constexpr int TextTempOpenToOthers = 851;
constexpr int TextMoves = 856;

// Why the server could not be reached or its manifest was refused.
constexpr int TextCertificateUntrusted = 862;
constexpr int TextCertificateExpired = 863;
constexpr int TextCertificateOtherName = 864;
constexpr int TextProxyUnreachable = 865;
constexpr int TextServerAnswered = 866;
constexpr int TextTimedOut = 867;
constexpr int TextOlderRelease = 869;
constexpr int TextListingExpired = 870;

// The offline bundle and the lock against a second run.
constexpr int TextBundleComplete = 871;
constexpr int TextBundleImpossible = 872;
constexpr int TextBundleIncomplete = 873;
constexpr int TextAnotherRun = 874;
