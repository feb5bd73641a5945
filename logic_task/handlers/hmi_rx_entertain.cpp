// Receive handlers of the entertainment frames: source and status, radio, CD,
// DAB, satellite radio, the infotainment unit's own media source and HD radio,
// and the command-complete action frame. Every text field is decoded with every
// frame, in both phases; the models hear of the frame once the initialisation
// data are complete.
#include "hmi_ent_model/hmi_ent_model.h"
#include "hmi_rx_handlers.h"
#include "hmi_rx_store.h"
#include "hmi_rx_text.h"

namespace {

constexpr std::uint16_t kFmOffset = 760;
constexpr std::uint16_t kAmOffset = 153;

constexpr HmiRxTextField kRadioTexts[] = {
    {SIG_ENTERTAIN_RADIO_DATA_strRadioProgramStationNameText, HMI_TEXT_NO_FLAG, HMI_TEXT_LATIN1},
};
constexpr HmiRxTextField kCdTexts[] = {
    {SIG_ENTERTAIN_CD_DATA_strCDTrackNameString, SIG_ENTERTAIN_CD_DATA_u8CDTrackNameStringType, HMI_TEXT_LATIN1},
    {SIG_ENTERTAIN_CD_DATA_strCDArtistNameString, SIG_ENTERTAIN_CD_DATA_u8CDArtistNameStringType, HMI_TEXT_LATIN1},
    {SIG_ENTERTAIN_CD_DATA_strCDFileNameString, SIG_ENTERTAIN_CD_DATA_u8CDFileNameStringType, HMI_TEXT_LATIN1},
    {SIG_ENTERTAIN_CD_DATA_strCDFolderNameString, SIG_ENTERTAIN_CD_DATA_u8CDFolderNameStringType, HMI_TEXT_LATIN1},
};
constexpr HmiRxTextField kDabTexts[] = {
    {SIG_ENTERTAIN_DAB_DATA_strDABLongRadioStationNameString,
     SIG_ENTERTAIN_DAB_DATA_u8DABLongRadioStationNameStringType, HMI_TEXT_LATIN1},
};
constexpr HmiRxTextField kSdarsTexts[] = {
    {SIG_ENTERTAIN_SDARS_DATA_strSDARSChannelNameString, SIG_ENTERTAIN_SDARS_DATA_channelNameStringType,
     HMI_TEXT_LATIN1},
    {SIG_ENTERTAIN_SDARS_DATA_strSDARSSongTitleString, SIG_ENTERTAIN_SDARS_DATA_u8SDARSSongTitleStringType,
     HMI_TEXT_LATIN1},
    {SIG_ENTERTAIN_SDARS_DATA_strSDARSArtistNameString, SIG_ENTERTAIN_SDARS_DATA_u8SDARSArtistNameStringType,
     HMI_TEXT_LATIN1},
};
constexpr HmiRxTextField kOvantaTexts[] = {
    {SIG_ENTERTAIN_OVANTA_DATA_strOvantaMetaData1String, SIG_ENTERTAIN_OVANTA_DATA_u8OvantaStringType,
     HMI_TEXT_LATIN1},
    {SIG_ENTERTAIN_OVANTA_DATA_strOvantaMetaData2String, SIG_ENTERTAIN_OVANTA_DATA_u8OvantaStringType,
     HMI_TEXT_LATIN1},
    {SIG_ENTERTAIN_OVANTA_DATA_strOvantaSourceNameString, SIG_ENTERTAIN_OVANTA_DATA_u8OvantaStringType,
     HMI_TEXT_LATIN1},
};
constexpr HmiRxTextField kHdRadioTexts[] = {
    {SIG_ENTERTAIN_HD_RADIO_DATA_strHDRadioShortStationNameString, HMI_TEXT_NO_FLAG, HMI_TEXT_LATIN1},
    {SIG_ENTERTAIN_HD_RADIO_DATA_strHDRadioSongTitleString, SIG_ENTERTAIN_HD_RADIO_DATA_u8HDRadioSongTitleStringType,
     HMI_TEXT_LATIN1},
    {SIG_ENTERTAIN_HD_RADIO_DATA_strHDRadioArtistNameString,
     SIG_ENTERTAIN_HD_RADIO_DATA_u8HDRadioArtistNameStringType, HMI_TEXT_LATIN1},
};

// The media frames' common course: texts, then the numbers, then either the
// initialisation flag or one data-changed event, changed or not.
template <std::size_t N>
void MediaFrame(nw_sil_frame_id id, const std::uint8_t* data, const HmiRxTextField (&texts)[N],
                std::uint16_t init_flag, void (*adjust)() = nullptr) {
  HmiRxDecodeFrameTexts(id, data, texts, N);
  HmiRxStoreAll(id, data);
  if (adjust != nullptr) adjust();
  if (!HmiRxInitDataComplete()) {
    HmiRxMarkInitFrame(init_flag);
    return;
  }
  hmi_ent_model_evDataChanged();
}

// The radio's frequencies are kept with their offsets added.
void RadioOffsets() {
  u16FMFrequency = static_cast<std::uint16_t>(u16FMFrequency + kFmOffset);
  u16AMFrequency = static_cast<std::uint16_t>(u16AMFrequency + kAmOffset);
}

}  // namespace

void HmiRxEntertainData(const std::uint8_t* data) {
  HmiRxStoreAll(SBUS_ENTERTAIN_DATA_ID, data);
  if (!HmiRxInitDataComplete()) {
    HmiRxMarkInitFrame(SBUS_ENTERTAIN_DATA_INIT_FLAG);
    return;
  }
  hmi_ent_model_evDataChanged();
}

void HmiRxEntertainRadioData(const std::uint8_t* data) {
  MediaFrame(SBUS_ENTERTAIN_RADIO_DATA_ID, data, kRadioTexts, SBUS_ENTERTAIN_RADIO_DATA_INIT_FLAG, RadioOffsets);
}

void HmiRxEntertainCdData(const std::uint8_t* data) {
  MediaFrame(SBUS_ENTERTAIN_CD_DATA_ID, data, kCdTexts, SBUS_ENTERTAIN_CD_DATA_INIT_FLAG);
}

void HmiRxEntertainDabData(const std::uint8_t* data) {
  MediaFrame(SBUS_ENTERTAIN_DAB_DATA_ID, data, kDabTexts, SBUS_ENTERTAIN_DAB_DATA_INIT_FLAG);
}

void HmiRxEntertainSdarsData(const std::uint8_t* data) {
  MediaFrame(SBUS_ENTERTAIN_SDARS_DATA_ID, data, kSdarsTexts, SBUS_ENTERTAIN_SDARS_DATA_INIT_FLAG);
}

void HmiRxEntertainOvantaData(const std::uint8_t* data) {
  MediaFrame(SBUS_ENTERTAIN_OVANTA_DATA_ID, data, kOvantaTexts, SBUS_ENTERTAIN_OVANTA_DATA_INIT_FLAG);
}

void HmiRxEntertainHdRadioData(const std::uint8_t* data) {
  MediaFrame(SBUS_ENTERTAIN_HD_RADIO_DATA_ID, data, kHdRadioTexts, SBUS_ENTERTAIN_HD_RADIO_DATA_INIT_FLAG);
}

// An action frame whose data is not read.
void HmiRxEntCmdComplete(const std::uint8_t*) {
  if (HmiRxInitDataComplete()) hmi_ent_model_evCmdComplete();
}
