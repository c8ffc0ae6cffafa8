// SPDX-License-Identifier: MIT
// The screen's text without its frames, as the reading view's blocks, and the keys offered at
// a wait, from screens as the program draws them.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {keysFor, rowText, screenBlocks, screenRows} from '../../../web/screen_text.js';
import {cells} from './cells.mjs';

const QUESTION = cells(`\
※ 一一一一一一一一一一一一一一一※
｜効果はどうなりそうですか？半角で(up. unch. down.) ｜
※ 一一一一一一一一一一一一一一一※`);

describe('rowText', () => {
  for (const [row, text] of [
    ['※ 一一一一一一一一※', ''],
    ['｜効果はどうなりそうですか？(up.)   ｜', '効果はどうなりそうですか？(up.)'],
    // 一 in a word is a character, beside a frame piece it is the frame's edge.
    ['｜一患者の記録  一一※', '一患者の記録'],
    ['※ 一一一副作用要約  一一一※', '副作用要約'],
  ]) {
    test(row, () => assert.equal(rowText(cells(row)[0]), text));
  }
});

describe('screenBlocks', () => {
  test('the title: its frame, and its cascade said once', () => {
    const title = cells(`\
   ※ 一一一一一一一一一一一一※
   ｜  高血圧患者のための降圧剤投薬相談システム  ｜
   ※ 一一一一一一一一一一一一※
   高血圧投薬相談                高血圧投薬相談
    高血圧投薬相談              高血圧投薬相談
     高血圧投薬相談            高血圧投薬相談

         作業終了 w と英１文字入力 MENU 戻り　`);
    assert.deepEqual(screenBlocks(title), [
      {text: '高血圧患者のための降圧剤投薬相談システム'},
      {text: '高血圧投薬相談'},
      {text: '作業終了 w と英１文字入力 MENU 戻り'},
    ]);
  });

  test('a frame\'s title is a heading; a table has its head and its rows, rules dropped', () => {
    const screen = cells(`\
※ 一一一一一一高血圧に使用される薬剤の副作用要約  一一一一一一※
｜       薬品名　　　　 副作用         薬品名       副作用                  ｜
｜       ------------------------------------------------------------       ｜
｜       サイアザイド系 低Ｋ血症       β ブロッカー 気管支喘息の誘発        ｜
｜                      低Na血症                    心不全                  ｜
｜       -------------------------------           中枢神経抑制             ｜
｜       交感神経抑制剤 中枢神経抑制                (うつ病)                ｜
｜       -----------------------------------------------------------        ｜
｜            次に合併症がある場合に避けたい薬剤を要約します。              ｜`);
    assert.deepEqual(screenBlocks(screen), [
      {heading: '高血圧に使用される薬剤の副作用要約'},
      {table: {
        head: ['薬品名', '副作用', '薬品名', '副作用'],
        rows: [
          ['サイアザイド系', '低Ｋ血症', 'β ブロッカー', '気管支喘息の誘発'],
          ['', '低Na血症', '', '心不全'],
          ['', '', '', '中枢神経抑制'],
          ['交感神経抑制剤', '中枢神経抑制', '', '(うつ病)'],
        ],
      }},
      {text: '次に合併症がある場合に避けたい薬剤を要約します。'},
    ]);
  });

  test('a table between rules, its head under a title, a blank row after it', () => {
    const screen = cells(`\
          合併症がある場合に避けたい高血圧剤
       ----------------------------------------------------
           疾患       商品名           疾患　　　商品名
       ----------------------------------------------------
       腎障害  β ブロッカー      糖尿病     サイアザイド系
               ﾚﾆﾝｰｱﾝｷﾞｵﾃﾝｼﾝ系   高尿酸血症
       ----------------------------------------------------
       狭心症  ｱﾌﾟﾚｿﾞﾘﾝ          喘息       β ブロッカー
       ----------------------------------------------------

         作業終了 w と英１文字入力 MENU 戻り　`);
    assert.deepEqual(screenBlocks(screen), [
      {text: '合併症がある場合に避けたい高血圧剤'},
      {table: {
        head: ['疾患', '商品名', '疾患', '商品名'],
        rows: [
          ['腎障害', 'β ブロッカー', '糖尿病', 'サイアザイド系'],
          ['', 'ﾚﾆﾝｰｱﾝｷﾞｵﾃﾝｼﾝ系', '高尿酸血症', ''],
          ['狭心症', 'ｱﾌﾟﾚｿﾞﾘﾝ', '喘息', 'β ブロッカー'],
        ],
      }},
      {text: '作業終了 w と英１文字入力 MENU 戻り'},
    ]);
  });
});

describe('keysFor', () => {
  const labels = (keys) => keys.map(([label]) => label);
  const blank = (n) => Array(n).fill('');
  const question = screenRows(QUESTION);

  test('at a question: the answers, the period, Backspace and Return', () => {
    assert.deepEqual(labels(keysFor(question, 1)), ['up.', 'unch.', 'down.', '.', '\u232b', 'Enter']);
  });

  // Return on an empty answer, or on one without its period, leaves the program reading the
  // same answer on the rows below the question: its keys stay.
  test('the answer read on past its row keeps the answer keys', () => {
    for (const rows of [[...question, '', ''], [...question, '', 'up', '']]) {
      assert.deepEqual(labels(keysFor(rows, rows.length - 1)), ['up.', 'unch.', 'down.', '.', '\u232b', 'Enter']);
    }
  });

  test('under --tutor, why. at a question and the what-if keys on the explanation screen', () => {
    assert.deepEqual(labels(keysFor(question, 1, {tutor: true})),
        ['up.', 'unch.', 'down.', 'why.', '.', '\u232b', 'Enter']);
    const whatIf = ['推論の過程', ...blank(20), '作業終了 w と英１文字入力 MENU 戻り 1-4 質問 +- 答え s 感度 紫＝変化'];
    assert.deepEqual(labels(keysFor(whatIf, 21, {tutor: true})), ['1', '2', '3', '4', '+', '-', 's', 'w']);
    const explanation = ['推論の過程', ...blank(20), '作業終了 w と英１文字入力 MENU 戻り'];
    assert.deepEqual(labels(keysFor(explanation, 21)), ['w'], 'the explanation screen without --tutor');
    const summary = ['答えを変えると', ...blank(19), 'どれかのキーで推論の過程に戻ります。'];
    assert.deepEqual(labels(keysFor(summary, 21, {tutor: true})), ['Enter'], 'the sensitivity summary');
  });

  test('the menu\'s letters, w at the return prompt, else Return', () => {
    const menu = ['a 投薬の実施', 'b 使い方の案内', 'c 高血圧の概論', 'z 終了'];
    const keys = keysFor(menu, 3);
    assert.deepEqual(labels(keys), ['a', 'b', 'c', 'z']);
    assert.equal(keys[0][2], 'a 投薬の実施', 'named for a screen reader');
    assert.deepEqual(labels(keysFor(['', '作業終了 w と英１文字入力 MENU 戻り'], 1)), ['w']);
    assert.deepEqual(labels(keysFor(['RETキーを押して下さい。'], 0)), ['Enter']);
  });
});
