#pragma once

#include "internal/ZnxObjectShelf.h"

#include <memory>

class ZnShader;

// An item of the shader shelf.
class ZnxShaderShelfItem final : public ZnxObjectShelfItem {
public:
  using ZnxObjectShelfItem::ZnxObjectShelfItem;
};

// Every live shader as a named thumbnail: select, rename, drag, configure,
// reload, copy, paste, delete, clean up, instantiate onto the selected node,
// and new gradients.
class ZnxShaderShelf : public ZnxObjectShelf {
  Q_OBJECT
public:
  ZnxShaderShelf(QWidget *parent, const QString &name);
  ~ZnxShaderShelf() override;

protected:
  int32_t SelectedCount() const override;
  ZnUnknown *DragObject() const override;
  const char *ItemEvent() const override { return "ConfigureShaders"; }
  const char *EmptyEvent() const override { return "Shader_Open"; }
  std::span<const MenuRow> Menu() const override;
  void OnMenuChoice(int id) override;
  void OnCommand(const CEBString &name) override;

private:
  // The cache redrew the shader's thumbnail in place: it shows once its
  // item is painted again.
  void OnShaderReload(ZnShader *shader, uintptr_t);

  std::unique_ptr<CEBSignalM<ZnxShaderShelf, ZnShader *>> m_ReloadSignal;
};
