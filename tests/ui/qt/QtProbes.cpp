#include "QtProbes.h"

#include <QAbstractItemModel>
#include <QString>

#include <stdexcept>

#include "vcl/qt/QtWidgetOf.h"

QListView& ViewOf(const TListBox& list)
{
    auto* view = QtWidgetAs<QListView>(list);
    if (!view)
        throw std::runtime_error("list box " + list.Name + " has no view");
    return *view;
}

Lines ShownLines(const TListBox& list)
{
    const QAbstractItemModel* model = ViewOf(list).model();
    Lines lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines.push_back(model->index(row, 0).data().toString().toStdString());
    return lines;
}

Lines ShownText(const Lines& lines)
{
    Lines shown;
    for (const std::string& line : lines)
        shown.push_back(
            QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size())).toStdString());
    return shown;
}

QWidget& Viewport(const TListBox& list)
{
    return *ViewOf(list).viewport();
}

ListHost::ListHost(int width, int height) : list(new TListBox(&form))
{
    form.ClientWidth = width;
    form.ClientHeight = height;
    list->Parent = &form;
    list->Align = alClient;
    list->Name = "List";
}
