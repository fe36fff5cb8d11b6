// Helpers of the parameter forms, all from the layers every camera window
// shares: choice lists and text fields (forms/fieldbinding.h), the
// channel/stream selector and the width check (forms/keyselector.h), the
// rows built in code (ui/formrows.h) and the tip label (ui/tiplabel.h).
#pragma once

#include "paramform.h"

#include "forms/fieldbinding.h"
#include "forms/keyselector.h"
#include "ui/formrows.h"
#include "ui/tiplabel.h"

#include <QLabel>
