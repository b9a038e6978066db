// The equaliser page's parameters as register values.
#include "tuning/CWin_EQ.h"

#include "tuning/ParameterModel.h"

namespace {

bool carriesValue(int parameter)
{
    return ParameterTarget(WINDOW_FIRST_EQUALISER, parameter).has_value();
}

} // namespace

CWin_EQ::CWin_EQ(QWidget *parent, int channel) : TuningPage(parent, WINDOW_FIRST_EQUALISER + channel)
{
    values_.fill(-1);
    // What a fresh page shows before the device has been read: the default bands, both
    // crossovers parked (off) and the limiter at its first entries.
    for (int band = 0; band < BAND_COUNT; ++band) {
        values_[EQ_BAND_FREQUENCY + band] = EncodeFrequency(DEFAULT_BAND_FREQUENCIES[band]);
        values_[EQ_BAND_Q + band] = EncodeQ(DEFAULT_BAND_Q);
        values_[EQ_BAND_GAIN + band] = EncodeGain(DEFAULT_BAND_GAIN);
    }
    values_[EQ_HIGH_PASS_CORNER] = EncodeFrequency(DEFAULT_HIGH_PASS_CORNER);
    values_[EQ_HIGH_PASS_CODE] = EncodeFilterCode(FILTER_BUTTERWORTH, 1, false);
    values_[EQ_LOW_PASS_CORNER] = EncodeFrequency(DEFAULT_LOW_PASS_CORNER);
    values_[EQ_LOW_PASS_CODE] = EncodeFilterCode(FILTER_BUTTERWORTH, 1, true);
    values_[EQ_LIMITER_THRESHOLD] = EncodeThreshold(0);
    values_[EQ_LIMITER_ATTACK] = EncodeAttack(ATTACK_TIMES[0]);
    values_[EQ_LIMITER_RELEASE] = EncodeRelease(0);
}

int CWin_EQ::Encode(int parameter) const
{
    if (parameter < 0 || parameter >= PARAMETER_COUNT || !carriesValue(parameter))
        return -1;
    return values_[parameter];
}

void CWin_EQ::Decode(int parameter, int value)
{
    if (parameter < 0 || parameter >= PARAMETER_COUNT || !carriesValue(parameter))
        return;
    values_[parameter] = value & 0xFFFF;
    update();
}

void CWin_EQ::Retranslate()
{
    update();
}

void CWin_EQ::layoutChildren()
{
    update();
}
