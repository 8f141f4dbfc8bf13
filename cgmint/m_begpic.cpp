// BEGIN PICTURE and BEGIN PICTURE BODY.
#include "cgmint/cgmmap.h"
#include "cgmint/handlers.h"

namespace cgm {
namespace {
constexpr const char* kModule = "cgmint\\m_begpic";
}  // namespace

int16_t beginPictureBody(uint32_t, const uint8_t*, CgmState& st, PassOutput& out) {
  if (st.state != MfState::PictureDescription) {
    latchError(kModule, __LINE__, E_MF_NOT_PICTDESC);
    return kFailure;
  }
  st.state = MfState::PictureOpen;
  if (st.pass == PassKind::Display) out.pictureRectangle(st);
  return kContinue;
}

int16_t beginPicture(uint32_t, const uint8_t*, CgmState& st, PassOutput& out) {
  if (st.state != MfState::Description && st.state != MfState::PictureClosed) {
    latchError(kModule, __LINE__, E_MF_NOT_PICTCLOSED_MFDESC);
    return kFailure;
  }
  st.state = MfState::PictureDescription;
  // Every picture starts from the defaults record, in both passes, so that
  // the scan pass reads each picture with the precisions and extent it will
  // be displayed with.
  st.cur = st.defaults;
  if (st.pass == PassKind::Display) recomputeMapping(st);
  if (!out.pictureBegin(st)) return kFailure;
  if (st.legacy) return beginPictureBody(0, nullptr, st, out);
  return kContinue;
}

}  // namespace cgm
