// The two netlist conversions of the Tools menu.
#include <QFileInfo>

#include "app/MainWindow.h"
#include "platform/QtText.h"
#include "tools/TangoConversion.h"
#include "tools/WireListConversion.h"
#include "ui/Prompter.h"

namespace lorvane {

namespace {

// The report names the input's file name; the output's is that plus ".net".
Message createdMessage(const QString& chosen) {
    return Message::info(netlistCreatedText(fromQString(QFileInfo(chosen).fileName())));
}

// Asks for a netlist, converts it into FILE.net beside it and says so.
void convertChosen(Tmain& main, void (*convert)(const std::string&, const std::string&)) {
    auto chosen = main.od2.execute(main.services().prompter, &main);
    if (!chosen)
        return;
    std::string input = pathFromQString(*chosen);
    convert(input, netlistOutputPath(input));
    main.services().prompter.message(&main, createdMessage(*chosen));
}

}  // namespace

void Tmain::ConvertnetlistfromOrCADTangotoPCadTangoformat1Click(QObject*) {
    convertChosen(*this, convertTangoFile);
}

void Tmain::mConvWireListToTangoClick(QObject*) {
    convertChosen(*this, convertWireListFile);
}

}  // namespace lorvane
