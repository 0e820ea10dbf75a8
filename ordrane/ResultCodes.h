#pragma once
// The library's negative result codes. One code may carry several names, each saying what it means where
// it is answered (-4 is an empty argument to one function and a missing table to another).
namespace ordrane::codes {

inline constexpr int kFileError = -1;
inline constexpr int kStreamError = -1;
inline constexpr int kInvalidArgument = -4;
inline constexpr int kNoTable = -4;
inline constexpr int kNotFound = -4;
inline constexpr int kNoService = -6;
inline constexpr int kAmbiguous = -10;
inline constexpr int kGeneralError = -10;
inline constexpr int kNoTables = -10;
inline constexpr int kInvalidData = -100;
inline constexpr int kNoFile = -101;
inline constexpr int kOutOfMemory = -104;
inline constexpr int kBadFileData = -105;
inline constexpr int kReadFailed = -503;
inline constexpr int kNoConnection = -505;
inline constexpr int kNotOpen = -505;
inline constexpr int kConnectionFailed = -508;
inline constexpr int kNotConnected = -508;
inline constexpr int kNoData = -512;
inline constexpr int kNoSuchTable = -521;
inline constexpr int kNodeMissing = -705;
inline constexpr int kXmlError = -707;
inline constexpr int kXmlFailed = -707;
inline constexpr int kRepeatedNames = -800;
inline constexpr int kDatabaseError = -801;
inline constexpr int kBlobToDisk = -803;

}  // namespace ordrane::codes
