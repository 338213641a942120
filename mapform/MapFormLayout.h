#pragma once

namespace pcp063 {

class TF_RMapa_SIGSIF_PCP063;

// Builds the form's controls into its members, each with its name, caption,
// hint and start value, in Qt layouts: company, period, category and SIF
// group with the product verification's frame to their right, then a frame
// per map with its box on the frame's top edge, the stock map's box and
// the check buttons last; the record buttons at the end of the tool bar.
void layOutMapForm(TF_RMapa_SIGSIF_PCP063& form);

// The order Tab and Enter follow through the form's controls.
void setMapFormTabOrder(TF_RMapa_SIGSIF_PCP063& form);

} // namespace pcp063
