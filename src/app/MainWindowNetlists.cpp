// The two netlist conversions of the Tools menu.
#include "app/MainWindow.h"

namespace lorvane {

void Tmain::ConvertnetlistfromOrCADTangotoPCadTangoformat1Click(QObject*) {}

void Tmain::mConvWireListToTangoClick(QObject*) {}

}  // namespace lorvane
