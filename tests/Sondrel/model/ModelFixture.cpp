#include "Sondrel/model/ModelFixture.h"

#include <algorithm>

namespace Sondrel::Testing {

NotificationCounter::NotificationCounter(const AppModel& model) {
    connection_ = QObject::connect(&model.observation, &ObservationRegistrar::changed,
                                   [this](int id) { ids_.push_back(id); });
}

NotificationCounter::~NotificationCounter() { QObject::disconnect(connection_); }

int NotificationCounter::count(AppModelProperty property) const {
    return static_cast<int>(std::ranges::count(ids_, static_cast<int>(property)));
}

} // namespace Sondrel::Testing
