// The equaliser page of one output. This form keeps the page's parameters (bands, crossovers,
// limiter) as the register values they encode to, so that the main window can decode into it,
// read it back and copy it between linked channels; the graph, the band table and the crossover
// and limiter panel are laid over it by the page's controls.
#pragma once

#include "tuning/TuningPage.h"

#include <array>

class CWin_EQ : public TuningPage {
public:
    static constexpr int PARAMETER_COUNT = 102; // parameter numbers 0..101

    // Window number 6 + channel index.
    CWin_EQ(QWidget *parent, int channel);

    int Channel() const { return WindowNumber() - 6; }

    // The register value of a band, crossover or limiter parameter; -1 for the numbers that
    // carry none (10..30, 41..61, 72..92, 95, 98).
    int Encode(int parameter) const override;
    void Decode(int parameter, int value) override;
    void Retranslate() override;

protected:
    void layoutChildren() override;

private:
    std::array<int, PARAMETER_COUNT> values_{};
};
