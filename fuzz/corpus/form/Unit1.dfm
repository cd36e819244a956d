object Form1: TForm1
  Left = 192
  Top = 114
  Width = 580
  Height = 388
  Caption = 'Vantrel -- brought to you by Osgrim'
  ClientHeight = 354
  ClientWidth = 572
  Color = clBtnFace
  Constraints.MinHeight = 250
  Constraints.MinWidth = 580
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  object Button1: TButton
    Left = 480
    Top = 16
    Width = 75
    Height = 25
    Anchors = [akTop, akRight]
    Caption = 'Update'
    TabOrder = 0
    OnClick = Button1Click
  end
  object PageControl1: TPageControl
    Left = 0
    Top = 0
    Width = 459
    Height = 354
    ActivePage = TabSheet9
    Align = alLeft
    Anchors = [akLeft, akTop, akRight, akBottom]
    TabOrder = 1
    object TabSheet1: TTabSheet
      Caption = 'Vantrel 1'
    end
    object TabSheet2: TTabSheet
      Caption = 'Vantrel 2'
    end
    object TabSheet3: TTabSheet
      Caption = 'Vantrel 3'
    end
    object TabSheet4: TTabSheet
      Caption = 'Vantrel 4'
    end
    object TabSheet5: TTabSheet
      Caption = 'Vantrel 5'
    end
    object TabSheet6: TTabSheet
      Caption = 'Vantrel 6'
    end
    object TabSheet7: TTabSheet
      Caption = 'Vantrel 7'
    end
    object TabSheet8: TTabSheet
      Caption = 'Vantrel 8'
    end
    object TabSheet9: TTabSheet
      Caption = 'All'
      object ListBox: TListBox
        Left = 0
        Top = 0
        Width = 451
        Height = 326
        Align = alClient
        ItemHeight = 13
        TabOrder = 0
      end
    end
  end
  object Button2: TButton
    Left = 480
    Top = 50
    Width = 75
    Height = 25
    Anchors = [akTop, akRight]
    Caption = 'Close'
    TabOrder = 2
    OnClick = Button2Click
  end
  object CheckBox1: TCheckBox
    Left = 464
    Top = 182
    Width = 105
    Height = 17
    Anchors = [akTop, akRight]
    Caption = 'Sort By Index'
    TabOrder = 3
    OnClick = CheckBox1Click
  end
  object Button3: TButton
    Left = 480
    Top = 98
    Width = 75
    Height = 25
    Anchors = [akTop, akRight]
    Caption = 'Reset MAX'
    TabOrder = 4
    OnClick = Button3Click
  end
  object Timer1: TTimer
    Interval = 1000
    OnTimer = Timer1Timer
  end
end
