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

}  // namespace

void Tmain::ConvertnetlistfromOrCADTangotoPCadTangoformat1Click(QObject*) {
    auto chosen = od2.execute(m_services.prompter, this);
    if (!chosen)
        return;
    std::string input = pathFromQString(*chosen);
    convertTangoFile(input, netlistOutputPath(input));
    m_services.prompter.message(this, createdMessage(*chosen));
}

void Tmain::mConvWireListToTangoClick(QObject*) {
    auto chosen = od2.execute(m_services.prompter, this);
    if (!chosen)
        return;
    std::string input = pathFromQString(*chosen);
    convertWireListFile(input, netlistOutputPath(input));
    m_services.prompter.message(this, createdMessage(*chosen));
}

}  // namespace lorvane
