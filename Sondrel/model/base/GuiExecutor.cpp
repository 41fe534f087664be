#include "Sondrel/model/base/GuiExecutor.h"

#include <memory>

namespace Sondrel {

GuiExecutor::GuiExecutor(QObject* context) : context_(context) {}

void GuiExecutor::run(Job job) {
    QObject* context = context_.data();
    if (context == nullptr) return;
    // Qt copies the functor it is given; the job itself may hold move-only values.
    auto shared = std::make_shared<Job>(std::move(job));
    QMetaObject::invokeMethod(context, [shared] { (*shared)(); }, Qt::QueuedConnection);
}

} // namespace Sondrel
