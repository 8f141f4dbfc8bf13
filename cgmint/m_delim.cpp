// BEGIN METAFILE and END METAFILE.
#include "cgmint/cgmread.h"
#include "cgmint/handlers.h"

namespace cgm {
namespace {
constexpr const char* kModule = "cgmint\\m_delim";
}  // namespace

int16_t beginMetafile(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  if (st.state != MfState::Closed) {
    traceError(kModule, __LINE__, E_MF_NOT_CLOSED);
    return kFailure;
  }
  st.state = MfState::Description;
  // The device colour count is the caller's (CgmState::deviceColours). A
  // metafile without a name is accepted with an empty one.
  st.mf.name[0] = '\0';
  if (length > 0) {
    Cursor c(params, length);
    if (int16_t s = readString(c, st.mf.codingAnnouncer, st.mf.name, sizeof st.mf.name); s != kReadOk) {
      traceError(kModule, __LINE__, s);
      return kFailure;
    }
  }
  // A legacy page file's scan needs nothing beyond the metafile's start.
  return st.legacy ? kStop : kContinue;
}

int16_t endMetafile(uint32_t, const uint8_t*, CgmState& st, PassOutput&) {
  if (st.state != MfState::Description && st.state != MfState::PictureClosed) {
    traceError(kModule, __LINE__, E_MF_NOT_MFDESC_PICTCLOSED);
    return kFailure;
  }
  st.state = MfState::Closed;
  return kStop;
}

}  // namespace cgm
