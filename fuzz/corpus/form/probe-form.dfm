object Probe: TProbeForm
  Left = 10
  Top = 20
  Width = 308
  Height = 234
  Caption = 'It''s a '#80'robe'
  ClientHeight = 200
  ClientWidth = 300
  Color = clBtnFace
  Constraints.MinHeight = 134
  Constraints.MinWidth = 208
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'Tahoma'
  Font.Style = []
  object Go: TButton
    Left = 220
    Top = 10
    Width = 70
    Height = 25
    Anchors = [akTop, akRight]
    Caption = 'Go'
    TabOrder = 1
    OnClick = GoClick
  end
  object Pages: TPageControl
    Left = 0
    Top = 0
    Width = 200
    Height = 200
    ActivePage = Second
    Align = alLeft
    TabOrder = 0
    object First: TTabSheet
      Caption = 'One'
    end
    object Second: TTabSheet
      Caption = 'Two'
      object Lines: TListBox
        Align = alClient
        ItemHeight = 13
      end
    end
  end
  object Sorted: TCheckBox
    Left = 210
    Top = 50
    Width = 80
    Height = 17
    Caption = 'Sorted'
    Checked = True
    OnClick = GoClick
  end
  object Tick: TTimer
    Interval = 250
    Enabled = False
    OnTimer = GoClick
  end
end
