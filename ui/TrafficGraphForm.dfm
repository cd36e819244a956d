object TrafficGraphForm: TTrafficGraphForm
  Left = 240
  Top = 160
  Width = 640
  Height = 440
  Caption = 'Vantrel Traffic Graph'
  ClientHeight = 406
  ClientWidth = 632
  Color = clBtnFace
  Constraints.MinHeight = 300
  Constraints.MinWidth = 420
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  object Label3: TLabel
    Left = 8
    Top = 12
    Width = 54
    Height = 13
    Caption = 'Interface:'
    FocusControl = ComboBox1
  end
  object ComboBox1: TComboBox
    Left = 64
    Top = 8
    Width = 405
    Height = 21
    Anchors = [akLeft, akTop, akRight]
    Style = csDropDownList
    TabOrder = 0
    OnChange = ComboBox1Change
  end
  object CheckBox1: TCheckBox
    Left = 477
    Top = 10
    Width = 64
    Height = 17
    Anchors = [akTop, akRight]
    Caption = 'bits'
    TabOrder = 1
    OnClick = CheckBox1Click
  end
  object Button1: TButton
    Left = 549
    Top = 6
    Width = 75
    Height = 25
    Anchors = [akTop, akRight]
    Cancel = True
    Caption = 'Close'
    TabOrder = 2
    OnClick = Button1Click
  end
  object PaintBox1: TPaintBox
    Left = 8
    Top = 38
    Width = 616
    Height = 320
    Anchors = [akLeft, akTop, akRight, akBottom]
    OnPaint = PaintBox1Paint
  end
  object Label1: TLabel
    Left = 8
    Top = 364
    Width = 616
    Height = 16
    Anchors = [akLeft, akRight, akBottom]
  end
  object Label2: TLabel
    Left = 8
    Top = 384
    Width = 616
    Height = 16
    Anchors = [akLeft, akRight, akBottom]
  end
end
