#include "Sondrel/scanning/ScanningViewModel.h"

namespace Sondrel {

ScanningViewModel::ScanningViewModel(QString title, QObject* parent) : QObject(parent), title_(std::move(title)) {}

ScanningViewModel::~ScanningViewModel() = default;

QString ScanningViewModel::title() const { return title_; }

std::optional<QString> ScanningViewModel::percentText() const { return std::nullopt; }

std::optional<QString> ScanningViewModel::remainingText() const { return std::nullopt; }

} // namespace Sondrel
